#include "script/Lock.h"

namespace {
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (char c : text) out.push_back(std::string(1, c));
    return out;
}
}  // namespace

std::string Lock::Misfit() const {
    if (solution.empty()) return "no solution";
    if (length > 0 && solution.size() != length)
        return "solution has " + std::to_string(solution.size()) + " entries, the lock shows " + std::to_string(length);
    for (const auto& s : solution) {
        bool known = false;
        for (const auto& symbol : symbols) known = known || symbol == s;
        if (known) continue;
        std::string list;
        for (const auto& symbol : symbols) list += (list.empty() ? "" : " ") + symbol;
        return "solution entry \"" + s + "\" is not one of the lock's inputs (" + list + ")";
    }
    return "";
}

Lock Lock::Dial(std::string field, bool Global::*flag, const std::string& solution, size_t wheels) {
    return Letters(std::move(field), flag, solution, "0123456789", wheels);
}

Lock Lock::Letters(std::string field, bool Global::*flag, const std::string& solution, const std::string& alphabet,
                   size_t length) {
    return {std::move(field), flag, Characters(solution), Characters(alphabet), length};
}

Lock Lock::Presses(std::string field, bool Global::*flag, std::vector<std::string> solution,
                   std::vector<std::string> buttons) {
    return {std::move(field), flag, std::move(solution), std::move(buttons), 0};
}

Lock Lock::Selectors(std::string field, bool Global::*flag, std::vector<std::string> solution,
                     std::vector<std::string> states, size_t groups) {
    return {std::move(field), flag, std::move(solution), std::move(states), groups};
}
