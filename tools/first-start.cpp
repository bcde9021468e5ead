// Writes what a first start needs into a folder that has no start file: "Default.cfg" (X-Plane
// on 127.0.0.1, ports 49000/49003, the version function the start window waits for, no units)
// and "DefaultStartFile.cfn" naming it. A folder that already has either file is left alone.
#include "config/FileAccess.h"
#include "peers/StarterConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h")) {
        std::fprintf(stderr, "usage: first-start DIR\n"
                             "Writes Default.cfg and DefaultStartFile.cfn into DIR unless it has either.\n");
        return args.size() == 2 ? 0 : 2;
    }
    const QDir dir(QDir(args[1]).absolutePath());
    if (QFileInfo::exists(dir.filePath(StartFileName)) || QFileInfo::exists(dir.filePath(QStringLiteral("Default.cfg"))))
        return 0;
    if (!writeFirstStartConfig(dir.path())) {
        std::fprintf(stderr, "first-start: can't write the starting configuration into %s\n", qPrintable(dir.path()));
        return 1;
    }
    std::printf("first-start: wrote Default.cfg and %s into %s\n", qPrintable(StartFileName),
                qPrintable(dir.path()));
    return 0;
}
