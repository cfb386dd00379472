// mimetypeof: prints the MIME type of each file, one a line, as Qt's MIME
// database finds it under this process's XDG_DATA_HOME and XDG_DATA_DIRS.
//
//   mimetypeof FILE...
#include <QCoreApplication>
#include <QMimeDatabase>
#include <cstdio>

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const QMimeDatabase database;
    for (int i = 1; i < argc; ++i) {
        std::printf("%s\n",
                    qPrintable(database.mimeTypeForFile(QString::fromLocal8Bit(argv[i])).name()));
    }
    return 0;
}
