/*
 * Reads the hint cards into a numbered list and answers which hints are due. Read turns each
 * configured card into a Hint with two parsed conditions and its texts; Reached and Done evaluate
 * those conditions at the time of the call, and Listed combines them. A hint's number is its place
 * in the card file, counted from 1. CheckCards goes over the same cards separately and reports
 * problems instead of loading them.
 */
#include "hints/HintBook.h"

#include "hints/HintCard.h"
#include "platform/Log.h"
#include "platform/Resources.h"

// Reads on the first call and again when the data root changes. The same book is refilled, so a
// Hint pointer from Find must not be kept across such a change.
const HintBook& HintBook::Current() {
    static HintBook book;
    static std::string root;
    static bool read = false;
    if (!read || root != engine::Resources::DataRoot()) {
        // Set before the attempt, so a broken file is logged once per root and not at every call;
        // the book then stays empty.
        read = true;
        root = engine::Resources::DataRoot();
        std::string error;
        if (!book.Read(kCards, error)) engine::Log::Error("hints: " + error);
    }
    return book;
}

// All or nothing: one bad card empties the list, since skipping it would shift the numbers of the
// cards after it. Pass error in empty, because text in it after the scripts are fetched counts as
// failure.
bool HintBook::Read(const std::string& path, std::string& error) {
    hints_.clear();
    std::vector<engine::Resources::Configured> cards = engine::Resources::ConfiguredScripts(path, "HintCard", error);
    if (!error.empty()) return false;
    for (const auto& c : cards) {
        const auto& card = static_cast<const HintCard&>(*c.script);
        Hint h;
        h.object = c.object;
        // Takes the part after the last slash: "Cards/First" gives "First". Without a slash, rfind
        // returns npos, adding 1 wraps to 0 and the whole name is kept.
        h.name = c.object.substr(c.object.rfind('/') + 1);
        h.permanent = card.permanent;
        if (!h.done.Parse(card.done_when, error) || !h.shown.Parse(card.shown_when, error)) {
            error = path + ".yaml: object '" + c.object + "': " + error;
            hints_.clear();
            return false;
        }
        if (!card.Fill(h.text, h.ja, error)) {
            error = path + ".yaml: object '" + c.object + "': " + error;
            hints_.clear();
            return false;
        }
        hints_.push_back(std::move(h));
    }
    if (hints_.empty()) {
        error = path + ".yaml: no HintCard";
        return false;
    }
    return true;
}

// Number 1 is hints_[0]. Zero, negative numbers and those past the end give null, which Done and
// Reached answer with false.
const HintBook::Hint* HintBook::Find(int number) const {
    return number >= 1 && number <= Count() ? &hints_[number - 1] : nullptr;
}

// A permanent hint is not done even when its condition holds, so it stays listed once reached.
bool HintBook::Done(int number) const {
    const Hint* h = Find(number);
    return h && !h->permanent && h->done.Holds();
}

bool HintBook::Reached(int number) const {
    const Hint* h = Find(number);
    return h && h->shown.Holds();
}

// Keeps card order: if hints 1 to 3 are reached and 1 is done, the result is 2, 3.
std::vector<int> HintBook::Listed() const {
    std::vector<int> out;
    for (int n = 1; n <= Count(); ++n)
        if (Reached(n) && !Done(n)) out.push_back(n);
    return out;
}

namespace {

// The card order is the game's: a card after a permanent one would be listed behind a hint
// that stays to the end, never first, however near its step.
void CheckCards(std::vector<std::string>& problems, std::vector<std::string>&) {
    const std::string file = std::string(HintBook::kCards) + ".yaml";
    if (!engine::Resources::TemplateExists(HintBook::kCards)) {
        problems.push_back(file + ": missing (the hint cards)");
        return;
    }
    std::string error;
    std::vector<engine::Resources::Configured> cards =
        engine::Resources::ConfiguredScripts(HintBook::kCards, "HintCard", error);
    if (!error.empty()) return;  // the file's own problems are listed already
    if (cards.empty()) problems.push_back(file + ": no HintCard");
    std::string permanent;
    for (const auto& c : cards) {
        const auto& card = static_cast<const HintCard&>(*c.script);
        // Tested before the name is recorded below, so a card is compared only with earlier ones.
        // In the order plain, permanent, plain, only the third is reported.
        if (!permanent.empty() && !card.permanent)
            problems.push_back(file + ": object '" + c.object + "': a hint after the permanent '" + permanent +
                               "' is never listed first; permanent hints go last");
        if (card.permanent && permanent.empty()) permanent = c.object;
        // The texts are thrown away; Fill is called for its verdict alone, and a failure does not
        // stop the check of later cards.
        std::string text[3], ja[3];
        if (!card.Fill(text, ja, error)) problems.push_back(file + ": object '" + c.object + "': " + error);
    }
}

// The comma expression registers the check while statics are initialised and gives the constant
// its value.
const bool registered = (engine::Resources::AddCheck(CheckCards), true);

}  // namespace
