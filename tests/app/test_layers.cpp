// Which way the includes go: a core folder reads only the folders below it, the
// three device subsystems reach each other only through the device owner, and no
// core file reads a window. Windows (a subsystem's ui/ folder, dialogs/) may read
// anything.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Bottom to top; folders on one floor do not read each other.
const std::map<std::string, int> Floor{
    {"platform", 0}, {"config", 1}, {"simlink", 2}, {"devices", 3}, {"gaugebus", 4},
    {"iomodules", 4}, {"yokes", 4},  {"configui", 5}, {"app", 6},
};

// The core folder a path belongs to; empty for a window, a dialog or the program's entry.
std::string coreFolder(const std::string& path)
{
    const auto slash = path.find('/');
    if (slash == std::string::npos)
        return {};
    const std::string top = path.substr(0, slash);
    if (!Floor.contains(top) || path == "app/main.cpp" || path.find("/ui/") != std::string::npos)
        return {};
    return top;
}

bool isProjectInclude(const std::string& inc)
{
    const auto slash = inc.find('/');
    if (slash == std::string::npos)
        return false;
    const std::string top = inc.substr(0, slash);
    return Floor.contains(top) || top == "dialogs";
}

std::vector<std::string> wrongIncludes(const fs::path& root)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    std::vector<std::string> wrong;
    for (const auto& [folder, floor] : Floor) {
        if (!fs::exists(root / folder))
            continue;
        for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            const std::string path = fs::relative(e.path(), root).generic_string();
            const std::string from = coreFolder(path);
            if (from.empty())
                continue;
            std::ifstream in(e.path());
            std::string line;
            while (std::getline(in, line)) {
                const std::string inc = include.match(QString::fromStdString(line)).captured(1).toStdString();
                if (!isProjectInclude(inc))
                    continue;
                const std::string to = coreFolder(inc);
                if (to == from)
                    continue;
                if (to.empty() || Floor.at(to) >= Floor.at(from))
                    wrong.push_back(path + " includes " + inc);
            }
        }
    }
    return wrong;
}

} // namespace

TEST(Layers, CoreFoldersIncludeOnlyFoldersBelowThemAndNoWindow)
{
    const std::vector<std::string> wrong = wrongIncludes(KAVIX_SOURCE_DIR);
    std::string all;
    for (const std::string& w : wrong)
        all += w + "\n";
    EXPECT_TRUE(wrong.empty()) << all;
}

TEST(Layers, TheCheckSeesAnIncludeThatGoesUpOrIntoAWindow)
{
    const fs::path root = fs::temp_directory_path() / ("kavix-layers-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto write = [&root](const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    write("gaugebus/Tick.cpp", "#include \"platform/Num.h\"\n#include \"gaugebus/Tick.h\"\n#include \"yokes/YokeLoop.h\"\n");
    write("simlink/Ports.cpp", "#include <QString>\n#include \"configui/ui/frmX.h\"\n");
    write("yokes/ui/frmY.cpp", "#include \"configui/ui/frmX.h\"\n#include \"app/ProgramState.h\"\n");
    write("config/Tables.cpp", "#include \"dialogs/UnitDialogFrame.h\"\n");
    std::vector<std::string> wrong = wrongIncludes(root);
    std::sort(wrong.begin(), wrong.end());
    fs::remove_all(root);
    EXPECT_EQ(wrong, (std::vector<std::string>{
                         "config/Tables.cpp includes dialogs/UnitDialogFrame.h",
                         "gaugebus/Tick.cpp includes yokes/YokeLoop.h",
                         "simlink/Ports.cpp includes configui/ui/frmX.h",
                     }));
}
