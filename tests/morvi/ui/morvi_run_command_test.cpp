/*
 * Checks the shell text that starts the tool from a folder, and the default folder under the
 * user's home.
 */
#include <QDir>

#include <gtest/gtest.h>

#include "morvi/morvi_run_command.h"

namespace {

TEST(MorviRunCommand, ChangesIntoTheQuotedFolderThenRunsTheCpuScriptWithTheSwitchOn) {
    // A single quote in the path closes the quoting, adds an escaped quote and reopens it, while
    // $HOME stays literal.
    const struct {
        const char* folder;
        const char* command;
    } cases[] = {
        {"/home/ada/tessivar", "cd '/home/ada/tessivar'\nZARNIK_MORVI=1 ./cpu.sh"},
        {"/home/a b/tessivar", "cd '/home/a b/tessivar'\nZARNIK_MORVI=1 ./cpu.sh"},
        {"/home/o'neil/$HOME", "cd '/home/o'\\''neil/$HOME'\nZARNIK_MORVI=1 ./cpu.sh"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(morviRunCommand(c.folder), c.command) << c.folder;
    }
}

TEST(MorviRunCommand, TheToolLivesInTessivarInTheHomeFolder) {
    EXPECT_EQ(QString::fromStdString(morviTessivarFolder()), QDir::homePath() + "/tessivar");
}

}  // namespace
