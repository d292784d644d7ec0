// The game executable: reads the command line and hands over to the game.
#include <iostream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "game/CommandLine.h"
#include "platform/Heap.h"

int main(int argc, char** argv) {
    Heap::TuneForRun();
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLineResult parsed = ParseCommandLine(args);
    if (!parsed.ok()) {
        std::cerr << "glassworks: " << parsed.error << "\n" << UsageText();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << UsageText();
        return 0;
    }
    GameApp::InstallStopSignals();
    return GameApp::Run(parsed.options, std::cout, std::cerr);
}
