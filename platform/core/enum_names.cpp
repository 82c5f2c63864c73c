/*
 * Converts enum values to text and back using a table of names and values. A table can be built
 * from the source text of a member list plus the matching values; EnumCollector gathers such
 * values through a per-thread pointer to the innermost collector. ToString and TryParse share the
 * comma-separated form for combined flags, so a combination written by one can be read by the
 * other.
 */
#include "platform/core/enum_names.h"

#include <algorithm>

#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"
#include "platform/text/ascii.h"

namespace platform {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// "A, B = 5, C = (A | B)": the names before each initialiser, split at top-level commas.
std::vector<std::string> MemberNames(std::string_view list) {
    std::vector<std::string> names;
    // Counts open brackets, so the comma inside "C = Max(A, B)" does not split the entry.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= list.size(); ++i) {
        // One step past the end acts as a comma, which closes the last entry without a separate
        // case after the loop.
        const char c = i < list.size() ? list[i] : ',';
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if (c != ',' || depth > 0) continue;
        std::string_view part = list.substr(start, i - start);
        // Without an '=' find gives npos and the whole entry is kept. A trailing comma in the list
        // leaves an empty entry, which is skipped.
        part = Trim(part.substr(0, part.find('=')));
        if (!part.empty()) names.emplace_back(part);
        start = i + 1;
    }
    return names;
}

// Per thread, so tables built at the same time on different threads do not mix their values.
thread_local detail::EnumCollector* g_collector = nullptr;

}  // namespace

EnumTable::EnumTable(std::string name, std::vector<Member> members, bool flags)
    : _name(std::move(name)), _members(std::move(members)), _flags(flags) {}

EnumTable::EnumTable(std::string name, std::string_view memberList, std::vector<int64_t> values, bool flags)
    : _name(std::move(name)), _flags(flags) {
    std::vector<std::string> names = MemberNames(memberList);
    // Names and values are paired by position, and whatever the longer list has left over is
    // dropped.
    const std::size_t count = std::min(names.size(), values.size());
    for (std::size_t i = 0; i < count; ++i) _members.push_back({std::move(names[i]), values[i]});
}

const EnumTable& EnumTable::Empty() {
    static const EnumTable empty("", std::vector<Member>{}, false);
    return empty;
}

// When several members share a value, the first declared one gives the name.
const EnumTable::Member* EnumTable::Find(int64_t value) const {
    for (const Member& m : _members)
        if (m.value == value) return &m;
    return nullptr;
}

// An exact member wins; otherwise flags are split into members. With Read 1, Write 2, ReadWrite 3
// and Exec 4, the value 7 takes Exec, then ReadWrite, which leaves no bits for Write or Read, and
// gives "ReadWrite, Exec". The value 9 leaves bit 8 unnamed, so the result is the number "9".
std::string EnumTable::ToString(int64_t value) const {
    if (const Member* m = Find(value)) return m->name;
    if (!_flags || value == 0) return text::ToString(value);
    // Largest members first, as long as all their bits are still unnamed; named in ascending order.
    std::vector<const Member*> order;
    for (const Member& m : _members)
        if (m.value != 0) order.push_back(&m);
    std::stable_sort(order.begin(), order.end(), [](const Member* a, const Member* b) {
        // Compared unsigned, so a member using the top bit sorts as the largest, not as a negative
        // number. The stable sort lets the first declared of equal members take the bits.
        return static_cast<uint64_t>(a->value) > static_cast<uint64_t>(b->value);
    });
    uint64_t remaining = static_cast<uint64_t>(value);
    std::vector<const Member*> used;
    for (const Member* m : order) {
        const uint64_t bits = static_cast<uint64_t>(m->value);
        if ((remaining & bits) == bits) {
            used.push_back(m);
            remaining &= ~bits;
        }
    }
    if (remaining != 0) return text::ToString(value);
    std::string out;
    for (auto it = used.rbegin(); it != used.rend(); ++it) {
        if (!out.empty()) out += ", ";
        out += (*it)->name;
    }
    return out;
}

// Combines comma-separated names and numbers with OR: with Read as 1, "Read, 4" gives 5. It
// accepts lists for enums without flags too, and numbers that no member has. On failure value is
// left untouched.
bool EnumTable::TryParse(std::string_view text, int64_t& value, bool ignoreCase) const {
    int64_t result = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view part = Trim(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        // Rejects empty text as well as a stray comma, as in "A,,B" or "A,".
        if (part.empty()) return false;
        int64_t partValue = 0;
        const char first = part.front();
        // An enumerator name cannot start with a digit or sign, so the first character settles
        // which kind of part this is.
        if ((first >= '0' && first <= '9') || first == '-' || first == '+') {
            if (!text::TryParseInt64(part, partValue, text::NumberStyles::AllowLeadingSign,
                                     text::Culture::Invariant()))
                return false;
        } else {
            const Member* found = nullptr;
            for (const Member& m : _members)
                if (m.name == part) {
                    found = &m;
                    break;
                }
            // Runs only after the whole table had no exact match, so a member with the right case
            // wins over an earlier one that differs in case.
            if (!found && ignoreCase)
                for (const Member& m : _members)
                    if (text::EqualsIgnoreCase(m.name, part)) {
                        found = &m;
                        break;
                    }
            if (!found) return false;
            partValue = found->value;
        }
        result |= partValue;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    value = result;
    return true;
}

namespace detail {

// Collectors nest like a stack: the destructor puts the outer one back, so they must end in
// reverse order on the thread that made them.
EnumCollector::EnumCollector() : _outer(g_collector) { g_collector = this; }
EnumCollector::~EnumCollector() { g_collector = _outer; }

// Writes to the thread's innermost collector, so one must be alive. After Add(5), Next gives 6,
// the way C++ numbers an enumerator without an initialiser.
void EnumCollector::Add(int64_t value) {
    g_collector->_values.push_back(value);
    g_collector->_next = value + 1;
}

int64_t EnumCollector::Next() { return g_collector->_next; }

}  // namespace detail
}  // namespace platform
