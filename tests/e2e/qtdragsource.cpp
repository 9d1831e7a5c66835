// SPDX-License-Identifier: MIT
// A Qt program's window from which the pointer drags files (text/uri-list, the copy action).
// Prints "ready" once shown and, 2 s after the drop, how many times its data was asked for.
// Usage: qtdragsource PATH...
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

// Counts what the drag's target asks of it in a counter that outlives it: Qt deletes the drag
// once the target has finished.
class CountedData : public QMimeData {
public:
    explicit CountedData(int& asked)
        : asked_(asked)
    {
    }

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override
    {
        ++asked_;
        return QMimeData::retrieveData(format, type);
    }

private:
    int& asked_;
};

class Source : public QWidget {
public:
    explicit Source(QList<QUrl> urls)
        : urls_(std::move(urls))
    {
        setWindowTitle("drag source");
        resize(200, 100);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton) || dragged_)
            return;
        dragged_ = true;
        auto* const data = new CountedData(asked_);
        data->setUrls(urls_);
        // On the heap, as Qt's programs make it: Qt keeps it to answer the target after the drop,
        // then deletes it.
        auto* const drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        // The target asks for the data after the drop: the source stays to answer, as a
        // program that goes on running does.
        QTimer::singleShot(2000, this, [this] {
            std::printf("asked %d times\n", asked_);
            std::fflush(stdout);
            QApplication::quit();
        });
    }

private:
    const QList<QUrl> urls_;
    bool dragged_ = false;
    int asked_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i)
        urls << QUrl::fromLocalFile(QFile::decodeName(argv[i]));
    Source source(urls);
    source.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
