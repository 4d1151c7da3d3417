/*
 * Draws a contact sheet for each place, with a row per distinct look among the saved progress
 * states and a column per view, and a text file beside it that explains the rows. Main reads the
 * options, boots the engine as a tool, lets a ReviewSession collect the states and passes them to
 * Sheets or to ItemUseCheck. Sheets works on the one running game, so it must relaunch a state,
 * enter the place and open a close-up, in that order, before it reads the screen.
 */
#include "app/StateSheets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/ItemUseCheck.h"
#include "app/ReviewSession.h"
#include "app/Services.h"
#include "platform/Imaging.h"
#include "platform/Log.h"
#include "stage/TravelMap.h"

namespace app {
namespace {
using namespace engine;

constexpr int kShrink = 5;  // a sheet's cell is the stage at a fifth of its size
constexpr int kStageHeight = review::kStageHeight;

bool WritePng(const Picture& p, const std::string& path) { return Imaging::SavePng(p, path); }

// A sheet: a row per state, a column per view; blank where the view cannot be opened.
bool WriteSheet(const std::string& path, const std::vector<std::vector<Picture>>& rows, size_t columns) {
    const int gap = 8;
    int cw = 1080 / kShrink, ch = kStageHeight / kShrink;
    Picture sheet;
    // A gap stands before each cell and one after the last. Cells are 216 by 300, so two columns
    // make 2 * 224 + 8 = 456 pixels and one row makes 308 + 8 = 316.
    sheet.width = static_cast<int>(columns) * (cw + gap) + gap;
    sheet.height = static_cast<int>(rows.size()) * (ch + gap) + gap;
    // This grey shows in the gaps, in empty cells and at the end of a row that has fewer cells
    // than the sheet has columns.
    sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 58);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const Picture& cell = rows[r][c];
            if (cell.empty()) continue;
            int ox = gap + static_cast<int>(c) * (cw + gap), oy = gap + static_cast<int>(r) * (ch + gap);
            // Copied one pixel row at a time and cut to the cell, so a larger picture cannot run
            // into its neighbour.
            for (int y = 0; y < std::min(ch, cell.height); ++y)
                std::copy_n(&cell.rgb[static_cast<size_t>(y) * cell.width * 3], std::min(cw, cell.width) * 3,
                            &sheet.rgb[(static_cast<size_t>(oy + y) * sheet.width + ox) * 3]);
        }
    return WritePng(sheet, path);
}

// Returns the exit code: 1 as soon as a relaunch or a picture fails, with the sheets written
// before it left in place. An empty only takes every place.
int Sheets(ReviewSession& session, const std::vector<ProgressState>& states, const std::string& dir,
           const std::vector<std::string>& only) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<TravelPlace> places = TravelMap();
    int written = 0;
    for (const TravelPlace& place : places) {
        if (!only.empty() && std::find(only.begin(), only.end(), place.name) == only.end()) continue;
        // Columns belong to the place, not to a state: a close-up is added when a state first
        // opens it, so rows made earlier may be shorter.
        std::vector<std::string> views = {"main"};
        std::vector<std::vector<Picture>> rows;
        std::vector<std::vector<uint64_t>> rowKeys;
        std::vector<std::string> notes;
        for (const ProgressState& s : states) {
            if (!session.Relaunch(s)) return 1;
            std::vector<Opener> openers = session.FindOpeners(s, place.name);
            std::map<std::string, Picture> cells;
            std::map<std::string, uint64_t> keys;
            // Relaunched once more, so that the views start from the saved state whatever the
            // search for openers did in the game.
            session.Relaunch(s);
            session.Enter(place.name);
            keys["main"] = review::Fingerprint();
            cells["main"] = review::StageCell(kShrink);
            for (const Opener& o : openers) {
                // Building the place again closes the previous view, so each close-up is drawn
                // over the bare place. Settling before the read keeps half-played animations out
                // of the fingerprint and the picture.
                session.Enter(place.name);
                session.Line("tap " + o.binding);
                session.Settle(1);
                if (std::find(views.begin(), views.end(), o.panel) == views.end()) views.push_back(o.panel);
                keys[o.panel] = review::Fingerprint();
                cells[o.panel] = review::StageCell(kShrink);
            }
            std::vector<uint64_t> key;
            for (const std::string& v : views) key.push_back(keys.count(v) ? keys[v] : 0);
            bool same = false;
            for (const auto& k : rowKeys) {
                std::vector<uint64_t> a = k, b = key;
                // Older keys may come from a time with fewer columns; the added zeros mean "not
                // opened", as in the new key. A key {5} becomes {5, 0} and equals a state that
                // cannot open the second view, but not one with {5, 9}.
                a.resize(views.size());
                if (a == b) same = true;
            }
            if (same) continue;
            rowKeys.push_back(key);
            std::vector<Picture> row;
            for (const std::string& v : views) row.push_back(cells.count(v) ? cells[v] : Picture{});
            rows.push_back(row);
            // The row is already added, so the size is its number counted from 1. A state that
            // looks the same gets no row, and the note names the first one with that look.
            notes.push_back("row " + std::to_string(rows.size()) + ": the state the walkthrough saved at line " +
                            std::to_string(s.line) + " (the player at " + s.location + ")");
        }
        std::string base = dir + "/" + place.name;
        if (!WriteSheet(base + ".png", rows, views.size())) {
            std::fprintf(stderr, "cannot write %s.png\n", base.c_str());
            return 1;
        }
        std::ofstream txt(base + ".txt");
        txt << place.name << ": columns";
        for (const std::string& v : views) txt << " " << v;
        txt << "\n";
        for (const std::string& n : notes) txt << n << "\n";
        ++written;
        std::fprintf(stderr, "%s: %zu rows, %zu views\n", place.name.c_str(), rows.size(), views.size());
    }
    std::printf("%d sheets in %s\n", written, dir.c_str());
    return 0;
}

}  // namespace

namespace StateSheets {

int Main(const std::vector<std::string>& args, const EngineOptions& options, const std::string& lang, bool sheets) {
    std::string dir, walkthrough;
    std::vector<std::string> only;  // the places to draw, all when empty
    bool everywhere = false;        // the item-use check at every place the player can walk to
    int textSize = 100;
    size_t i = 0;
    if (sheets) {
        if (args.empty()) {
            std::fprintf(stderr, "--state-sheets needs a folder\n");
            return 2;
        }
        dir = args[i++];
    }
    for (; i < args.size(); ++i) {
        // An option without its value, or one that belongs to the other mode, falls through to the
        // unknown option branch.
        if (args[i] == "--walkthrough" && i + 1 < args.size()) walkthrough = args[++i];
        else if (!sheets && args[i] == "--everywhere") everywhere = true;
        else if (sheets && args[i] == "--scale" && i + 1 < args.size()) {
            const std::string& v = args[++i];
            textSize = v == "100" ? 100 : v == "125" ? 125 : v == "150" ? 150 : 0;
            if (textSize == 0) {
                std::fprintf(stderr, "--scale takes 100, 125 or 150, not %s\n", v.c_str());
                return 2;
            }
        }
        else if (sheets && args[i] == "--places" && i + 1 < args.size()) {
            std::string list = args[++i];
            for (size_t at = 0; at <= list.size();) {
                // The end of the list counts as a last comma, and empty names are skipped: "a,,b"
                // gives a, then nothing at 2, then b, and ends with at = 5 beyond the length of 4.
                size_t comma = std::min(list.find(',', at), list.size());
                if (comma > at) only.push_back(list.substr(at, comma - at));
                at = comma + 1;
            }
        } else {
            std::fprintf(stderr, "unknown option %s\n", args[i].c_str());
            return 2;
        }
    }
    if (walkthrough.empty()) {
        std::string root = options.dataRoot.empty() ? std::string(GAME_DATA_ROOT) : options.dataRoot;
        walkthrough = root + "/../tests/play/walkthrough.play";
    }
    // The engine starts only after the options have passed, so a usage error returns 2 without a
    // boot.
    std::string error;
    if (!Services::BootTool(options, lang, error)) {
        std::fprintf(stderr, "cannot start: %s\n", error.c_str());
        return 1;
    }
    ReviewSession session(walkthrough);
    session.SetTextSize(textSize);
    std::vector<ProgressState> states;
    // Stays 1 when the states cannot be collected; the engine is shut down either way.
    int code = 1;
    if (session.Collect(states)) code = sheets ? Sheets(session, states, dir, only) : ItemUseCheck::Run(session, states, everywhere);
    Engine::Get().Shutdown();
    return code;
}

}  // namespace StateSheets
}  // namespace app
