// SPDX-License-Identifier: GPL-3.0-or-later
// A window that starts a real drag of the files named on its command line
// when pressed, as a file manager does: the desktop tests drop through it.
// Usage: drag_source X Y FILE...   (the window's top-left corner on screen)

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

class DragSource : public QWidget
{
public:
    explicit DragSource(QList<QUrl> urls) : m_urls(std::move(urls))
    {
        setWindowTitle(QStringLiteral("drag source"));
        setFixedSize(60, 60);
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *data = new QMimeData;
        data->setUrls(m_urls);
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction result = drag->exec(Qt::MoveAction | Qt::CopyAction);
        std::printf("drop %s\n", result == Qt::IgnoreAction ? "ignored" : "accepted");
        std::fflush(stdout);
    }

private:
    QList<QUrl> m_urls;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    QList<QUrl> urls;
    for (const QString &file : args.mid(3))
        urls.append(QUrl::fromLocalFile(file));
    DragSource source(urls);
    source.move(args[1].toInt(), args[2].toInt());
    source.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
