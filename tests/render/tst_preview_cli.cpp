// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Runs the preview program as a separate process and judges it from outside, by its exit code, its
// two output streams and the files it leaves. A test starts it through runPreview() in a fresh
// temporary directory, then lists that directory to see whether anything was written. The tests
// expect 0 for success, 2 for options or jobs that are turned down, and 1 where an output cannot
// be written or a window cannot be opened. Language and display are passed through the
// environment, which runPreview() first brings to a known state.
struct Run
{
    int exitCode = -1; // -1 for a crash
    QString errors;
    QString output;
};

// Runs the program in directory, so that a relative name lands there and
// nowhere else, with the given changes to the environment (an empty value
// removes the variable).
Run runPreview(const QString &directory, const QStringList &arguments,
               const QMap<QString, QString> &environment = {})
{
    // Starts from the caller's environment, so that whatever the program needs to load and run is
    // still there.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // English, whatever this machine's language, unless the test asks for another.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        variables.remove(QString::fromLatin1(name));
    // Set before the test's own changes are applied, so that a test can replace it with another
    // LANG.
    variables.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    for (auto it = environment.begin(); it != environment.end(); ++it) {
        if (it.value().isEmpty())
            variables.remove(it.key());
        else
            variables.insert(it.key(), it.value());
    }
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessEnvironment(variables);
    process.start(QStringLiteral(DREGWELL_PREVIEW_PROGRAM), arguments);
    // Blocks for up to two minutes, which needs no event loop.
    process.waitForFinished(120000);
    // An exit code means something only after a normal exit, so a crash becomes -1 and cannot pass
    // for one of the program's own codes.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError()),
            QString::fromLocal8Bit(process.readAllStandardOutput())};
}

// Hidden and System are included so that dot files, sockets, FIFOs and device nodes are listed
// too. Sorting by name lets tests compare the list directly with an expected one.
QStringList entries(const QString &directory)
{
    return QDir(directory).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// What a refused output can be, made at path.
enum class Blocker { None, DeviceNode, Fifo, Socket, Directory, ReadOnlyFile, File };

// Returns false if the obstacle could not be made; the caller decides whether that skips or fails
// the test. With None it does nothing and succeeds.
bool makeBlocker(Blocker kind, const QString &path)
{
    // The POSIX calls below take the name as bytes in the file system's encoding.
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Blocker::None:
        return true;
    case Blocker::DeviceNode:
        // The null device's numbers: writing it changes nothing, replacing the node would show.
        return mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case Blocker::Fifo:
        return mkfifo(name.constData(), 0644) == 0;
    case Blocker::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path needs room for its terminating zero, so a name as long as the array is already
        // too long. This must come before the copy, which does not check the length.
        if (size_t(name.size()) >= sizeof(address.sun_path))
            return false;
        qstrcpy(address.sun_path, name.constData());
        const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
        // The short circuit keeps bind() from being called with a descriptor of -1.
        const bool bound = socketFd >= 0
            && bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
        // Closing the descriptor does not remove the socket's name from the directory, so the
        // obstacle stays in place.
        if (socketFd >= 0)
            close(socketFd);
        return bound;
    }
    case Blocker::Directory:
        return QDir().mkdir(path);
    case Blocker::ReadOnlyFile:
    case Blocker::File: {
        QFile file(path);
        // The four known bytes let a later comparison show whether the file was overwritten.
        if (!file.open(QIODevice::WriteOnly) || file.write("keep") != 4)
            return false;
        // Closed first, so that the bytes are on their way to the file before its permissions
        // change.
        file.close();
        // A plain file is finished here; the read-only one is left with read permission for owner
        // and group and no write permission.
        return kind == Blocker::File
            || file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    }
    }
    return false;
}

struct Snapshot
{
    QFileInfo info;
    QByteArray content;
};

Snapshot snapshot(const QString &path)
{
    QFileInfo info(path);
    info.setCaching(false);
    QFile file(path);
    QByteArray content;
    // Only regular files are opened. Opening a FIFO for reading would wait for a writer and hang
    // the test; for other kinds the content stays empty.
    if (info.isFile() && file.open(QIODevice::ReadOnly))
        content = file.readAll();
    return {info, content};
}

} // namespace

// Lets the enum be a column type in the test data.
Q_DECLARE_METATYPE(Blocker)

class TstPreviewCli : public QObject
{
    Q_OBJECT

private slots:
    // Slots ending in _data supply the rows for the test that follows them.
    void badOptions_failWithTheirMessageAndNoFile_data();
    void badOptions_failWithTheirMessageAndNoFile();
    void refusedOutput_failsAndChangesNothing_data();
    void refusedOutput_failsAndChangesNothing();
    void outputInProc_namesTheRealReason();
    void jobBeyondLimits_isRefusedWithItsEstimate_data();
    void jobBeyondLimits_isRefusedWithItsEstimate();
    void flySizeFactor_neverCrashes_data();
    void flySizeFactor_neverCrashes();
    void suffix_choosesTheFormat_data();
    void suffix_choosesTheFormat();
    void longRunIntoALog_reportsProgress();
    void windowWithoutDisplay_failsWithAMessage_data();
    void windowWithoutDisplay_failsWithAMessage();
    void run_writesSheetAndSequence();
    void language_helpAndMessages_data();
    void language_helpAndMessages();
    void language_countsTakeTheirForm_data();
    void language_countsTakeTheirForm();
};

// Each message is a fragment looked for within the error output, so some rows give only the
// beginning of the sentence.
void TstPreviewCli::badOptions_failWithTheirMessageAndNoFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "Unknown option 'bogus'";
    QTest::newRow("fill above 1") << QStringList{"--fill", "1.5"}
                                  << "--fill must be a number from 0 to 1, not '1.5'";
    QTest::newRow("fill below 0") << QStringList{"--fill", "-0.1"}
                                  << "--fill must be a number from 0 to 1";
    QTest::newRow("fill not a number")
        << QStringList{"--fill", "nan"} << "--fill must be a number from 0 to 1";
    QTest::newRow("zero size") << QStringList{"--size", "0"}
                               << "--size must be a whole number from 1 to 1024, not '0'";
    QTest::newRow("negative size")
        << QStringList{"--size", "-40"} << "--size must be a whole number";
    QTest::newRow("huge size") << QStringList{"--size", "100000"}
                               << "--size must be a whole number";
    QTest::newRow("no seconds") << QStringList{"--seconds", "0"}
                                << "--seconds must be a number above 0";
    QTest::newRow("zero frame rate") << QStringList{"--fps", "0"} << "--fps must be a whole number";
    // 4294967296 is 2 to the power 32, one more than an unsigned 32-bit seed can hold.
    QTest::newRow("seed too large")
        << QStringList{"--seed", "4294967296"} << "--seed must be a whole number";
    QTest::newRow("unknown element")
        << QStringList{"--infestation", "flies,bats"} << "--infestation must be";
    QTest::newRow("half a pointer")
        << QStringList{"--pointer", "12"} << "--pointer must be a position x,y";
    QTest::newRow("stray argument") << QStringList{"extra"} << "unexpected argument 'extra'";
    QTest::newRow("missing value") << QStringList{"--fill"} << "Missing value after '--fill'";
    QTest::newRow("empty output") << QStringList{"--output", ""} << "--output must name a file";
    QTest::newRow("empty sequence")
        << QStringList{"--sequence", ""} << "--sequence must name a directory";
    QTest::newRow("unwritable suffix") << QStringList{"--output", "sheet.xyz"}
                                       << "--output must be an image file ending in one of";
    // Frames are named frame-0001.png and so on, so this sheet would land on the first of them.
    QTest::newRow("sheet over a frame")
        << QStringList{"--sequence", "frames", "--output", "frames/frame-0001.png"}
        << "--output 'frames/frame-0001.png' would replace a frame of --sequence";
    // At the default rate 0.2 seconds give six frames, so frame 6 is the last. The extra slash and
    // dot spell the same path differently, which a plain comparison of strings would miss.
    QTest::newRow("sheet over its last frame")
        << QStringList{"--seconds", "0.2",      "--sequence",
                       "frames/",   "--output", "frames/./frame-0006.png"}
        << "would replace a frame";
    QTest::newRow("sheet as the sequence") << QStringList{"--sequence", "same", "--output", "same"}
                                           << "--output and --sequence name the same path";
}

// A refused command line must leave the directory empty: neither the sheet nor a directory for the
// sequence may have been made.
void TstPreviewCli::badOptions_failWithTheirMessageAndNoFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The last --output given is the one that counts.
    const Run run = runPreview(dir.path(),
                               QStringList{"--size", "28", "--output", "sheet.png"} + arguments);
    // Code 2 marks a refused command line, unlike the 1 for an output that cannot be written.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(entries(dir.path()), QStringList{});
}

// Each row names an obstacle to be put in the way before the program starts, and the reason the
// program must give for refusing it.
void TstPreviewCli::refusedOutput_failsAndChangesNothing_data()
{
    QTest::addColumn<QString>("output");   // relative to a fresh directory
    QTest::addColumn<QString>("sequence"); // the same; empty for none
    QTest::addColumn<QString>("blocked");  // what is already there
    QTest::addColumn<Blocker>("blocker");
    QTest::addColumn<QString>("message");
    QTest::newRow("device node") << "sheet.png"
                                 << ""
                                 << "sheet.png" << Blocker::DeviceNode << "is a device node";
    QTest::newRow("FIFO") << "sheet.png"
                          << ""
                          << "sheet.png" << Blocker::Fifo << "is a FIFO";
    QTest::newRow("socket") << "sheet.png"
                            << ""
                            << "sheet.png" << Blocker::Socket << "is a socket";
    QTest::newRow("directory") << "sheet.png"
                               << ""
                               << "sheet.png" << Blocker::Directory << "is a directory";
    QTest::newRow("read-only file") << "sheet.png"
                                    << ""
                                    << "sheet.png" << Blocker::ReadOnlyFile << "is read-only";
    // Nothing is put in the way here; the obstacle is that the directory missing does not exist.
    QTest::newRow("missing directory") << "missing/sheet.png"
                                       << ""
                                       << "" << Blocker::None << "does not exist";
    QTest::newRow("sequence over a file")
        << "sheet.png"
        << "frames"
        << "frames" << Blocker::File << "cannot write frames into";
    // The sequence goes straight into the working directory and its third frame is blocked. As the
    // test allows no new entries, frames 1 and 2 must not be left behind either.
    QTest::newRow("read-only frame")
        << "sheet.png"
        << "."
        << "frame-0003.png" << Blocker::ReadOnlyFile << "frame-0003.png': the file is read-only";
    // Blocks the very last of the six frames, so the refusal has to take the whole sequence into
    // account.
    QTest::newRow("FIFO as the last frame") << "sheet.png"
                                            << "."
                                            << "frame-0006.png" << Blocker::Fifo << "is a FIFO";
}

void TstPreviewCli::refusedOutput_failsAndChangesNothing()
{
    QFETCH(QString, output);
    QFETCH(QString, sequence);
    QFETCH(QString, blocked);
    QFETCH(Blocker, blocker);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString blockedPath = dir.filePath(blocked);
    // Making a device node takes privileges, so that row is skipped without them. Failure to make
    // any other obstacle is an error in the setup.
    if (!makeBlocker(blocker, blockedPath)) {
        if (blocker == Blocker::DeviceNode)
            QSKIP("making a device node needs root");
        QFAIL("cannot set up the blocker");
    }
    // Listed after the obstacle is in place, so that it belongs to the expected contents.
    const QStringList before = entries(dir.path());
    const Snapshot was = snapshot(blockedPath);

    // Short and small: 0.2 seconds make the six frames that the rows with frame numbers count on.
    QStringList arguments{"--size", "28", "--seconds", "0.2", "--output", output};
    if (!sequence.isEmpty())
        arguments << "--sequence" << sequence;
    const Run run = runPreview(dir.path(), arguments);
    QCOMPARE(run.exitCode, 1);
    // The message must come from the program itself, under its own name, rather than from a
    // library.
    QVERIFY2(run.errors.startsWith("dregwell_preview: cannot"), qPrintable(run.errors));
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(entries(dir.path()), before); // no temporary file either
    if (blocker != Blocker::None) {
        const Snapshot is = snapshot(blockedPath);
        QCOMPARE(is.info.isFile(), was.info.isFile());
        QCOMPARE(is.info.isDir(), was.info.isDir());
        QCOMPARE(is.info.permissions(), was.info.permissions());
        // For the files this compares the bytes written by makeBlocker(); for other kinds both
        // sides are empty.
        QCOMPARE(is.content, was.content);
    }
}

// New files cannot be created in /proc either, so a program that tried a temporary file first
// would report that failure instead. The message must name the target's own state.
void TstPreviewCli::outputInProc_namesTheRealReason()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runPreview(dir.path(),
                               {"--size", "28", "--seconds", "0.2", "--output", "/proc/version"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains("cannot write '/proc/version': the file is read-only"),
             qPrintable(run.errors));
}

// Each job has options that are valid one by one; only together do they cost too much. 600 seconds
// at 240 frames a second are 144000 frames.
void TstPreviewCli::jobBeyondLimits_isRefusedWithItsEstimate_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("estimate");
    QTest::newRow("largest sheet") << QStringList{"--size", "1024", "--frames", "64"}
                                   << "would need about 2.8 GiB of memory (the limit is 1.0 GiB)";
    // Only the end of the message is checked here: the kind of resource and its limit, not the
    // estimate itself.
    QTest::newRow("largest sequence")
        << QStringList{"--size", "1024", "--seconds", "600", "--fps", "240", "--sequence", "frames"}
        << "of disk (the limit is 2.0 GiB)";
    // Small frames add up: 7.4 GiB over 144000 frames is about 55 kB each.
    QTest::newRow("long sequence of small frames")
        << QStringList{"--size", "96", "--seconds", "600", "--fps", "240", "--sequence", "frames"}
        << "would need about 7.4 GiB of disk";
}

void TstPreviewCli::jobBeyondLimits_isRefusedWithItsEstimate()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, estimate);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runPreview(dir.path(), arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains(estimate), qPrintable(run.errors));
    // The refusal must come before any work, so not even the directory for the sequence exists.
    QCOMPARE(entries(dir.path()), QStringList{});
}

void TstPreviewCli::flySizeFactor_neverCrashes_data()
{
    QTest::addColumn<QString>("factor");
    QTest::newRow("100") << "100";
    QTest::newRow("1e4") << "1e4";
    QTest::newRow("1e9") << "1e9";
}

// The factor reaches the program through an environment variable, not an option. Either outcome is
// accepted, as long as the exit code, the message and the files agree with each other.
void TstPreviewCli::flySizeFactor_neverCrashes()
{
    QFETCH(QString, factor);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runPreview(dir.path(), {"--size", "28", "--seconds", "0.1", "--frames", "1"},
                               {{"DREGWELL_FLY_SIZE", factor}});
    // Drawn, or refused with the cost of its huge frames; never a crash or a stray file.
    QVERIFY2(run.exitCode == 0 || run.exitCode == 2, qPrintable(run.errors));
    // A refusal must be the one about memory; another error with code 2 would not do.
    if (run.exitCode == 2)
        QVERIFY2(run.errors.contains("of memory (the limit is"), qPrintable(run.errors));
    // Without --output the sheet is called preview.png. After a refusal the directory must be
    // empty.
    QCOMPARE(entries(dir.path()), run.exitCode == 0 ? QStringList{"preview.png"} : QStringList{});
}

void TstPreviewCli::suffix_choosesTheFormat_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png") << "sheet.png" << QByteArray("png");
    QTest::newRow("jpg") << "sheet.jpg" << QByteArray("jpeg");
    // Capital letters in the suffix must lead to the same format as small ones.
    QTest::newRow("capital JPEG") << "sheet.JPEG" << QByteArray("jpeg");
    QTest::newRow("bmp") << "sheet.bmp" << QByteArray("bmp");
    // A name without a suffix is written as PNG, under the name exactly as given.
    QTest::newRow("no suffix") << "sheet" << QByteArray("png");
}

void TstPreviewCli::suffix_choosesTheFormat()
{
    QFETCH(QString, output);
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runPreview(dir.path(),
                               {"--size", "28", "--seconds", "0.2", "--output", output});
    QCOMPARE(run.exitCode, 0);
    QImageReader reader(dir.filePath(output));
    // Makes the reader go by the file's bytes. Going by the suffix, it could take a file for the
    // format its name promises.
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
}

// The error stream is a pipe here and not a terminal, so progress must come as separate lines.
// Five seconds at 30 frames a second give the 150 in the messages.
void TstPreviewCli::longRunIntoALog_reportsProgress()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runPreview(dir.path(), {"--size", "8", "--seconds", "5", "--fps", "30"});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.errors.split('\n', Qt::SkipEmptyParts);
    // Compares whole lines, so the first and the last frame must each have a line with nothing
    // else on it.
    QVERIFY2(lines.contains("dregwell_preview: frame 1 of 150"), qPrintable(run.errors));
    QVERIFY2(lines.contains("dregwell_preview: frame 150 of 150"), qPrintable(run.errors));
    // A carriage return is how a terminal line is rewritten in place; in a log it would only
    // garble the text.
    QVERIFY2(!run.errors.contains('\r'), "a log gets lines rewritten in place");
}

void TstPreviewCli::windowWithoutDisplay_failsWithAMessage_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("message");
    // Empty values make runPreview() remove the variables, so no display is named at all.
    QTest::newRow("no display at all") << ""
                                       << ""
                                       << "--window needs a display, and there is none";
    QTest::newRow("X11 asked for without DISPLAY") << ""
                                                   << "xcb"
                                                   << "--window needs a display";
    // A display is named, so the program has to try it and fail, which calls for another message
    // than having none.
    QTest::newRow("a display no server answers") << ":65000"
                                                 << ""
                                                 << "--window cannot open a window";
    QTest::newRow("a platform that does not exist") << ":65000"
                                                    << "nowhere"
                                                    << "--window cannot open a window";
}

void TstPreviewCli::windowWithoutDisplay_failsWithAMessage()
{
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Besides removing WAYLAND_DISPLAY, this points the runtime directory at the empty temporary
    // one. A Wayland client would otherwise find the session's default socket there and open a
    // real window.
    const Run run = runPreview(dir.path(), {"--window"},
                               {{"DISPLAY", display},
                                {"WAYLAND_DISPLAY", ""},
                                {"QT_QPA_PLATFORM", platform},
                                {"XDG_RUNTIME_DIR", dir.path()}});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    // The same directory serves as working and runtime directory, so this covers files left in
    // either role.
    QCOMPARE(entries(dir.path()), QStringList{});
}

// Half a second at 10 frames a second makes five frames. The sequence gets all five, while the
// sheet shows three of them in three columns.
void TstPreviewCli::run_writesSheetAndSequence()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runPreview(dir.path(),
                               {"--size", "40", "--seconds", "0.5", "--fps", "10", "--frames", "3",
                                "--columns", "3", "--output", "sheet.png", "--sequence", "frames"});
    QCOMPARE(run.exitCode, 0);
    // Named in full, so that nobody has to guess where a relative name went.
    const QString sheet = dir.filePath("sheet.png");
    // The option was given as a bare name, but the message must show the full path.
    QVERIFY2(run.output.contains("wrote " + QDir::toNativeSeparators(sheet) + " ("),
             qPrintable(run.output));
    QVERIFY2(run.output.contains("frames into " + QDir::toNativeSeparators(dir.filePath("frames"))),
             qPrintable(run.output));

    QImageReader reader(sheet);
    const QSize size = reader.size();
    QCOMPARE(reader.format(), QByteArray("png"));
    // Tells one row from other layouts. With frames of 60 by 60, one row is 180 by 60 and 180 > 90
    // holds; stacked in a column they would be 60 by 180, and 60 > 270 fails.
    QVERIFY2(size.width() > 3 * size.height() / 2, "three frames are not laid out in one row");
    QCOMPARE(entries(dir.path()), (QStringList{"frames", "sheet.png"}));
    const QStringList frames = QDir(dir.filePath("frames")).entryList(QDir::Files, QDir::Name);
    // Counts the files; the first and last names then show that the numbering starts at 1 and is
    // padded to four digits.
    QCOMPARE(frames.size(), 5);
    QCOMPARE(frames.constFirst(), QString("frame-0001.png"));
    QCOMPARE(frames.constLast(), QString("frame-0005.png"));
}

// The user's language as the session sets it: LANG names a locale that need not be
// installed, LANGUAGE (when set) comes first.
QMap<QString, QString> speaking(const QString &lang, const QString &language = {})
{
    // An empty language makes runPreview() remove LANGUAGE, so that LANG alone decides.
    return {{"LANG", lang}, {"LANGUAGE", language}};
}

void TstPreviewCli::language_helpAndMessages_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("help"); // Qt's own text, then ours, numbers in its way
    QTest::addColumn<QString>("badFill");
    // Numbers the program writes take the language's decimal comma, as in 1,0 GiB, while the value
    // quoted back stays 1.5 as it was typed.
    QTest::newRow("German") << "de_DE.UTF-8" << ""
                            << QStringList{"Aufruf:", "mehr als 1,0 GiB Speicher", "--fill <Stand>"}
                            << "--fill muss eine Zahl von 0 bis 1 sein, nicht '1.5'";
    QTest::newRow("French") << "fr_FR.UTF-8" << ""
                            << QStringList{"Utilisation :", "plus de 1,0 GiB de mémoire",
                                           "--fill <niveau>"}
                            << "--fill doit être un nombre de 0 à 1, pas '1.5'";
    QTest::newRow("Spanish") << "es_ES.UTF-8" << ""
                             << QStringList{"Uso:", "más de 1,0 GiB de memoria", "--fill <nivel>"}
                             << "--fill debe ser un número de 0 a 1, no '1.5'";
    QTest::newRow("Italian") << "it_IT.UTF-8" << ""
                             << QStringList{"Utilizzo:", "più di 1,0 GiB di memoria",
                                            "--fill <livello>"}
                             << "--fill deve essere un numero da 0 a 1, non '1.5'";
    QTest::newRow("Brazilian Portuguese")
        << "pt_BR.UTF-8" << ""
        << QStringList{"Uso:", "mais de 1,0 GiB de memória", "--fill <nível>"}
        << "--fill deve ser um número de 0 a 1, não '1.5'";
    QTest::newRow("Dutch") << "nl_NL.UTF-8" << ""
                           << QStringList{"Gebruik:", "meer dan 1,0 GiB geheugen", "--fill <niveau>"}
                           << "--fill moet een getal van 0 tot 1 zijn, niet '1.5'";
    // LANGUAGE lists Dutch before German, and LANG says German. Dutch must win, which shows that
    // the list is read first and in order.
    QTest::newRow("LANGUAGE before LANG")
        << "de_DE.UTF-8" << "nl:de" << QStringList{"Gebruik:", "--fill <niveau>"}
        << "--fill moet een getal van 0 tot 1 zijn, niet '1.5'";
    // Without a catalogue both the text and the numbers must be English: 1.0 with a point, not a
    // mixture.
    QTest::newRow("a language with no catalogue: English")
        << "ja_JP.UTF-8" << ""
        << QStringList{"Usage:", "more than 1.0 GiB of memory", "--fill <level>"}
        << "--fill must be a number from 0 to 1, not '1.5'";
}

// Runs the program twice in the same language, once for the help on standard output and once for
// an error message on standard error.
void TstPreviewCli::language_helpAndMessages()
{
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(QStringList, help);
    QFETCH(QString, badFill);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run helped = runPreview(dir.path(), {"--help"}, speaking(lang, language));
    QCOMPARE(helped.exitCode, 0);
    for (const QString &text : help)
        QVERIFY2(helped.output.contains(text), qPrintable(text + "\n" + helped.output));
    // The option names stay as they are.
    QVERIFY2(helped.output.contains("--infestation <"), qPrintable(helped.output));
    const Run refused = runPreview(dir.path(), {"--fill", "1.5"}, speaking(lang, language));
    // The exit code must not depend on the language.
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.errors.contains(badFill), qPrintable(refused.errors));
}

// Each row gives the text around the number in singular and plural, so a wrong noun form fails
// even if the count is right.
void TstPreviewCli::language_countsTakeTheirForm_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("one");   // of "wrote ...": one frame on the sheet
    QTest::addColumn<QString>("eight"); // and eight
    QTest::newRow("English") << "C.UTF-8" << "1 frame of" << "8 frames of";
    QTest::newRow("German") << "de_DE.UTF-8" << "1 Bild aus" << "8 Bilder aus";
    QTest::newRow("French") << "fr_FR.UTF-8" << "1 image sur" << "8 images sur";
    QTest::newRow("Spanish") << "es_ES.UTF-8" << "1 imagen de" << "8 imágenes de";
    QTest::newRow("Italian") << "it_IT.UTF-8" << "1 fotogramma di" << "8 fotogrammi di";
    QTest::newRow("Brazilian Portuguese") << "pt_BR.UTF-8" << "1 quadro de" << "8 quadros de";
    QTest::newRow("Dutch") << "nl_NL.UTF-8" << "1 beeld uit" << "8 beelden uit";
    // English's forms, not "frame(s)", under a language we do not have.
    QTest::newRow("a language with no catalogue") << "ja_JP.UTF-8" << "1 frame of"
                                                  << "8 frames of";
}

void TstPreviewCli::language_countsTakeTheirForm()
{
    QFETCH(QString, lang);
    QFETCH(QString, one);
    QFETCH(QString, eight);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // One second at 1 or 8 frames a second gives exactly one or eight frames, all of which fit on
    // the default sheet.
    for (const auto &[fps, expected] : {std::pair{"1", one}, std::pair{"8", eight}}) {
        const Run run = runPreview(dir.path(), {"--size", "8", "--seconds", "1", "--fps", fps},
                                   speaking(lang));
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.output.contains(expected), qPrintable(run.output));
    }
}

// No application object is created in the test process; the program under test is a process of its
// own.
QTEST_APPLESS_MAIN(TstPreviewCli)
#include "tst_preview_cli.moc"
