#include <QtTest>

#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Run
{
    int exitCode = -1;
    QString errors;
    QString output;
};

Run runPreview(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(DREGWELL_PREVIEW_PROGRAM), arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError()),
            QString::fromLocal8Bit(process.readAllStandardOutput())};
}

} // namespace

class TstPreviewCli : public QObject
{
    Q_OBJECT

private slots:
    void badOptions_failWithTheirMessageAndNoFile_data();
    void badOptions_failWithTheirMessageAndNoFile();
    void unwritableOutput_failsWithoutFile_data();
    void unwritableOutput_failsWithoutFile();
    void run_writesSheetAndSequence();
};

void TstPreviewCli::badOptions_failWithTheirMessageAndNoFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "Unknown option 'bogus'";
    QTest::newRow("fill above 1") << QStringList{"--fill", "1.5"} << "--fill must be a number from 0 to 1, not '1.5'";
    QTest::newRow("fill below 0") << QStringList{"--fill", "-0.1"} << "--fill must be a number from 0 to 1";
    QTest::newRow("fill not a number") << QStringList{"--fill", "nan"} << "--fill must be a number from 0 to 1";
    QTest::newRow("zero size") << QStringList{"--size", "0"} << "--size must be a whole number from 1 to 1024, not '0'";
    QTest::newRow("negative size") << QStringList{"--size", "-40"} << "--size must be a whole number";
    QTest::newRow("huge size") << QStringList{"--size", "100000"} << "--size must be a whole number";
    QTest::newRow("no seconds") << QStringList{"--seconds", "0"} << "--seconds must be a number above 0";
    QTest::newRow("zero frame rate") << QStringList{"--fps", "0"} << "--fps must be a whole number";
    QTest::newRow("seed too large") << QStringList{"--seed", "4294967296"} << "--seed must be a whole number";
    QTest::newRow("unknown element") << QStringList{"--infestation", "flies,bats"} << "--infestation must be";
    QTest::newRow("half a pointer") << QStringList{"--pointer", "12"} << "--pointer must be a position x,y";
    QTest::newRow("stray argument") << QStringList{"extra"} << "unexpected argument 'extra'";
    QTest::newRow("missing value") << QStringList{"--fill"} << "Missing value after '--fill'";
}

void TstPreviewCli::badOptions_failWithTheirMessageAndNoFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runPreview(QStringList{"--output", dir.filePath("sheet.png")} + arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QVERIFY2(QDir(dir.path()).isEmpty(), "a failed run left a file behind");
}

void TstPreviewCli::unwritableOutput_failsWithoutFile_data()
{
    QTest::addColumn<QString>("output"); // relative to a fresh directory
    QTest::addColumn<QString>("sequence");
    QTest::newRow("missing directory") << "missing/sheet.png" << "";
    QTest::newRow("a directory") << "." << "";
    QTest::newRow("sequence over a file") << "sheet.png" << "blocker";
}

void TstPreviewCli::unwritableOutput_failsWithoutFile()
{
    QFETCH(QString, output);
    QFETCH(QString, sequence);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList arguments{"--size", "28", "--seconds", "0.2", "--output", dir.filePath(output)};
    if (!sequence.isEmpty()) {
        QFile blocker(dir.filePath(sequence));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        arguments << "--sequence" << dir.filePath(sequence);
    }
    const Run run = runPreview(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.startsWith("dregwell_preview: cannot"), qPrintable(run.errors));
    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(left, sequence.isEmpty() ? QStringList{} : QStringList{sequence});
}

void TstPreviewCli::run_writesSheetAndSequence()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sheet = dir.filePath("sheet.png");
    const Run run = runPreview({"--size", "40", "--seconds", "0.5", "--fps", "10", "--frames", "3", "--columns", "3",
                                "--output", sheet, "--sequence", dir.filePath("frames")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains("wrote " + QDir::toNativeSeparators(sheet)), qPrintable(run.output));

    QImageReader reader(sheet);
    const QSize size = reader.size();
    QCOMPARE(reader.format(), QByteArray("png"));
    QVERIFY2(size.width() > 3 * size.height() / 2, "three frames are not laid out in one row");
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"frames", "sheet.png"}));
    const QStringList frames = QDir(dir.filePath("frames")).entryList(QDir::Files, QDir::Name);
    QCOMPARE(frames.size(), 5);
    QCOMPARE(frames.constFirst(), QString("frame-0001.png"));
    QCOMPARE(frames.constLast(), QString("frame-0005.png"));
}

QTEST_APPLESS_MAIN(TstPreviewCli)
#include "tst_preview_cli.moc"
