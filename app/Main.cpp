// The game program: plays the game in a window, runs a play script headless, or checks the data.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The page players get is built without the tools (GAME_NO_TOOLS): no play-script runner,
// no data checker, no explorer.
#ifndef GAME_NO_TOOLS
#include "app/DataChecker.h"
#include "app/Explorer.h"
#include "app/Runner.h"
#include "app/StateSheets.h"
#include "app/UiAudit.h"
#endif
#include "app/Services.h"
#include "platform/Browser.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SessionLog.h"
#include "platform/StartupTrace.h"
#include "platform/World.h"
#include "shell/Screens.h"
#include "state/Global.h"

namespace {
// The text is kept by hand apart from the parsing in main, so an option added there has to be
// added here too. It goes to stderr, also for --help.
void Usage() {
    std::fprintf(stderr,
                 "usage: game [--headless] [--script FILE] [--screenshot-on-fail PNG] [--data-dir DIR]\n"
                 "            [--data-root DIR] [--screen NAME] [--lang ja|en] [--window WxH] [--check-data] [--draw-always]\n"
                 "       game [--data-root DIR] --explore [--jobs N] [--report FILE.json] [--route-to end1|end2 FILE.play]...\n"
                 "                      [--max-states N] [--start FILE.play[:LINE]] [--exact-bar]\n"
                 "       game [--data-root DIR] [--lang ja|en] --state-sheets DIR [--walkthrough FILE.play] [--places A,B]\n"
                 "                      [--scale 100|125|150]\n"
                 "       game [--data-root DIR] --check-item-uses [--walkthrough FILE.play]\n"
                 "       game [--data-root DIR] --audit-ui [--report FILE.json] [--script FILE.play] [--lang en|ja]\n"
                 "                      [--scale 100|125|150] [--known FILE]\n");
}
}  // namespace

// Reads the options, hands over to a tool if one is asked for, and otherwise boots the services
// and runs a script or a player's session. The exit code is 2 for wrong usage and 1 when the start
// fails; a tool or a script gives its own, and a session that ends normally gives 0.
int main(int argc, char** argv) {
    engine::StartupTrace::Mark("main");
#ifdef GAME_NO_TOOLS
    // Players' consoles and logs carry what went wrong, not the game's chatter.
    engine::Log::SetDebugLines(false);
#endif
    engine::EngineOptions options;
    std::string script, failShot, lang;
    bool checkData = false;
    bool drawAlways = false;
    bool explore = false, audit = false;
    int review = 0;                        // 1: the state sheets, 2: the item-use check
    std::vector<std::string> exploreArgs;  // everything after --explore (or a review, or --audit-ui) is its own
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i onto it, so the loop doesn't read it as an option.
        // With `--lang en`, i ends on "en" and the loop's own step goes past it. When nothing
        // follows, the program exits at once with 2.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            out = argv[++i];
        };
        if (a == "--headless") options.headless = true;
        else if (a == "--script") value(script);
        else if (a == "--screenshot-on-fail") value(failShot);
        else if (a == "--data-dir") value(options.dataDir);
        else if (a == "--data-root") value(options.dataRoot);
        else if (a == "--screen") value(options.firstScreen);
        else if (a == "--lang") value(lang);
        else if (a == "--check-data") checkData = true;
        else if (a == "--draw-always") drawAlways = true;
        else if (a == "--state-sheets" || a == "--check-item-uses") {
            review = a == "--state-sheets" ? 1 : 2;
            // The rest of the line goes to the tool unread, so options meant for this loop have to
            // come before the tool's name. `--data-root D --check-item-uses --walkthrough F` sets
            // the data root here and hands on the last two arguments.
            exploreArgs.assign(argv + i + 1, argv + argc);
            break;
        } else if (a == "--explore" || a == "--audit-ui") {
            (a == "--explore" ? explore : audit) = true;
            exploreArgs.assign(argv + i + 1, argv + argc);
            break;
        }
        else if (a == "--window") {
            std::string size;
            value(size);
            // Both numbers have to be read: "1280x720" gives 2 and goes on, "1280" gives 1 and
            // ends with the usage text.
            if (std::sscanf(size.c_str(), "%dx%d", &options.windowWidth, &options.windowHeight) != 2) {
                Usage();
                return 2;
            }
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            Usage();
            return 2;
        }
    }
#ifdef GAME_NO_TOOLS
    // The tools' options are parsed in this build too, so asking for a tool gets this plain answer
    // and not "unknown option".
    if (checkData || !script.empty() || explore || review || audit) {
        std::fprintf(stderr, "this build has no data checker, no play-script runner and no explorer\n");
        return 2;
    }
#else
    // The tools return from here, before Services::Boot is called below. The data check comes
    // first, so `--check-data --explore` runs only the check.
    if (checkData) return app::CheckData(options.dataRoot);
    if (explore) return app::Explorer::Main(exploreArgs, options, lang);
    // Both reviews share this entry; the last argument is true for the state sheets and false for
    // the item-use check.
    if (review) return app::StateSheets::Main(exploreArgs, options, lang, review == 1);
    if (audit) return app::UiAudit::Main(exploreArgs, options, argv[0]);
#endif

    // Drawing on demand is asked for only in a headless script run, and --draw-always turns it off
    // there. Headless without a script leaves it off too.
    options.drawOnDemand = options.headless && !script.empty() && !drawAlways;
    options.drawEveryFrame = drawAlways;
    std::string error;
    // A failed boot is reported on the console and to the browser layer, and main returns without
    // reaching Shutdown.
    if (!app::Services::Boot(options, lang, error)) {
        std::fprintf(stderr, "cannot start: %s\n", error.c_str());
        engine::Browser::StartFailed(error);
        return 1;
    }
    engine::Engine& engine = engine::Engine::Get();
    engine::StartupTrace::Mark("services");
    int code = 0;
#ifndef GAME_NO_TOOLS
    // The else at the end of this branch belongs to the Launch test after the #endif. Without the
    // tools both are dropped together, and that test stands as a plain if. For a script, main
    // doesn't call Launch itself.
    if (!script.empty()) {
        app::Runner runner(script, failShot);
        code = runner.Run();
    } else
#endif
    if (!engine.Launch(error)) {
        std::fprintf(stderr, "cannot start: %s\n", error.c_str());
        engine::Browser::StartFailed(error);
        code = 1;
    } else {
        // A player's session: what they do goes to the data folder, ready to replay.
        engine::SessionLog::SetWhere([] {
            // The instance is tested first because presentScene is read through it. On other
            // screens the answer is an empty string.
            const bool inGame = Global::instance && engine::World::Get().ActiveScreen() == Screens::Game;
            return inGame ? "at " + Global::instance->presentScene : std::string();
        });
        engine::SessionLog::Start(engine.DataDir());
        engine::Browser::SetInPlay([] { return engine::World::Get().ActiveScreen() == Screens::Game; });
        if (engine::Browser::Active()) {
            engine::Browser::RunMainLoop();  // the page calls the frames from here on
        } else {
            while (!engine.QuitRequested()) engine.Frame();
            // While the game is still there: the log ends with the time played after the last input.
            engine::SessionLog::Stop();
            engine.Quit();
        }
    }
    // A script run, a failed launch and a finished session in a window all come through here, so
    // they keep their result in `code` instead of returning early.
    engine.Shutdown();
    return code;
}
