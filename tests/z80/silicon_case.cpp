/*
 * Loads recorded CPU cases from gzip-compressed text with one JSON object per line. The whole file
 * is inflated into one string first, then cut at the newlines, and each non-empty line is run
 * through an event handler that fills one SiliconCase. The handler keeps a stack of the containers
 * it is inside and the last member name, and the two together decide where a value goes. A line
 * counts as a case only if both CPU records are complete and the T-states, file and name are
 * present. Cases are appended as they are read, so those before a bad line stay in the caller's
 * vector.
 */
#include "silicon_case.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <memory>

namespace {

using nlohmann::json;

// Reads one case as the parser walks it, straight into the record: the
// stream of events, with no document built in between, keeps 40000 cases
// quick to read even under the sanitizers. Anything but the format makes a
// handler return false, which stops the parse.
class CaseReader final : public nlohmann::json_sax<json> {
  public:
    explicit CaseReader(SiliconCase& out) : out(out) {}

    bool start_object(std::size_t) override {
        if (stack.empty()) return enter(In::Case);
        if (top() != In::Case || (member != "initial" && member != "final")) return false;
        record = member == "initial" ? &out.initial : &out.final;
        // A repeated "initial" or "final" starts over: its cells are dropped and its fields must
        // all appear again.
        record->ram.clear();
        fieldsSeen = 0;
        return enter(In::Record);
    }
    bool end_object() override {
        if (leave() == In::Record) {
            // Bits 0 to 20 must be set, one for each field but Halted, so a record that lacks a
            // register is refused.
            if (fieldsSeen != kAllFields) return false;
            recordsSeen |= record == &out.initial ? 1U : 2U;
            return true;
        }
        return recordsSeen == 3 && tstatesSeen;
    }
    bool start_array(std::size_t) override {
        // Cells and port accesses share `tuple`, so its count restarts with every array.
        tuple.size = 0;
        if (top() == In::Record && member == "ram") return enter(In::Ram);
        if (top() == In::Ram) return enter(In::Cell);
        if (top() == In::Case && member == "ports") return enter(In::Ports);
        if (top() == In::Ports) return enter(In::Access);
        return false;
    }
    bool end_array() override {
        const In left = leave();
        if (left == In::Cell) {
            // The range checks come before the casts, which would otherwise cut an oversized
            // address or value down to a plausible one.
            if (tuple.size != 2 || tuple.value[0] > 0xFFFF || tuple.value[1] > 0xFF) return false;
            record->ram.push_back(
                {static_cast<uint16_t>(tuple.value[0]), static_cast<uint8_t>(tuple.value[1])});
        } else if (left == In::Access) {
            // A size of 3 means two numbers followed by "r" or "w", since string() is what sets
            // it.
            if (tuple.size != 3 || tuple.value[0] > 0xFFFF || tuple.value[1] > 0xFF) return false;
            out.ports.push_back({static_cast<uint32_t>(tuple.value[0]),
                                 static_cast<uint8_t>(tuple.value[1]), tuple.write});
        }
        return true;
    }
    bool key(std::string& text) override {
        member = text;
        // kFieldCount stands for "no CPU field"; the search below stops at the first match. A
        // member called "halted" is left unmatched like an unknown one.
        field = kFieldCount;
        if (top() == In::Record)
            for (size_t i = 0; i < kFieldCount && field == kFieldCount; ++i)
                if (member == kFieldNames[i] && static_cast<Field>(i) != Field::Halted) field = i;
        return true;
    }
    bool number_unsigned(number_unsigned_t value) override {
        if (top() == In::Cell || top() == In::Access) {
            // A third number would run past tuple.value.
            if (tuple.size >= 2) return false;
            tuple.value[tuple.size++] = value;
            return true;
        }
        if (top() == In::Case && member == "tstates" && value <= 0xFFFF) {
            out.tstates = static_cast<uint32_t>(value);
            tstatesSeen = true;
            return true;
        }
        // The 16-bit limit also holds for members that are then ignored. Numbers directly in the
        // case, other than tstates, are refused.
        if (top() != In::Record || value > 0xFFFF) return false;
        if (field == kFieldCount) return true; // state this core does not keep: WZ, P, Q, EI
        record->fields[field] = static_cast<uint32_t>(value);
        fieldsSeen |= 1U << field;
        return true;
    }
    bool string(std::string& text) override {
        if (top() == In::Access && tuple.size == 2 && (text == "r" || text == "w")) {
            tuple.write = text == "w";
            tuple.size = 3;
            return true;
        }
        if (top() != In::Case) return false;
        if (member == "name") {
            out.name = text;
        } else if (member == "file") {
            out.file = text;
            // "dd cb __ 06.json" becomes "dd cb __ 06".
            if (out.file.ends_with(".json")) out.file.resize(out.file.size() - 5);
        }
        return true;
    }
    bool null() override { return false; }
    bool boolean(bool) override { return false; }
    // The parser reports negative numbers here, so they end the parse.
    bool number_integer(number_integer_t) override { return false; }
    bool number_float(number_float_t, const std::string&) override { return false; }
    bool binary(binary_t&) override { return false; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    enum class In : uint8_t { Case, Record, Ram, Cell, Ports, Access };
    // Every field of the format: all but the core's own halted bit.
    static constexpr uint32_t kAllFields =
        ((1U << kFieldCount) - 1) & ~(1U << static_cast<uint32_t>(Field::Halted));

    // An empty stack reads as Case, so a value outside any object can be tested without touching
    // back().
    In top() const { return stack.empty() ? In::Case : stack.back(); }
    bool enter(In in) {
        stack.push_back(in);
        return true;
    }
    // Needs a non-empty stack, which holds because the parser pairs each end event with a start
    // that was accepted.
    In leave() {
        const In in = stack.back();
        stack.pop_back();
        return in;
    }

    SiliconCase& out;
    std::vector<In> stack;
    std::string member;         // the name of the member being read
    size_t field = kFieldCount; // the CPU field it names, if any
    CpuRecord* record = nullptr;
    uint32_t fieldsSeen = 0;
    uint32_t recordsSeen = 0; // bit 0 initial, bit 1 final
    bool tstatesSeen = false;
    struct {
        // Kept at full width until end_array() has checked the ranges.
        uint64_t value[2];
        size_t size;
        bool write;
    } tuple{};
};

struct GzCloser {
    void operator()(gzFile_s* file) const { gzclose(file); }
};

bool parseLine(const char* begin, const char* end, SiliconCase& out) {
    // Clears what an earlier use left behind; ports in particular are only ever appended.
    out = SiliconCase{};
    CaseReader reader(out);
    // A bare JSON string gets through the handlers without filling anything; the file and name
    // checks turn it away.
    return json::sax_parse(begin, end, &reader) && !out.file.empty() && !out.name.empty();
}

} // namespace

uint8_t CpuRecord::memory(uint32_t address) const {
    // The first cell with the address wins if it is listed twice.
    for (const MemoryCell& cell : ram)
        if (cell.address == address) return cell.value;
    return 0;
}

bool parseSiliconCase(const std::string& line, SiliconCase& out) {
    return parseLine(line.data(), line.data() + line.size(), out);
}

bool readSiliconCases(const std::string& path, std::vector<SiliconCase>& cases,
                      std::string& error) {
    const std::unique_ptr<gzFile_s, GzCloser> in(gzopen(path.c_str(), "rb"));
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // zlib accepts a new buffer size only before the first read.
    gzbuffer(in.get(), 1 << 17);
    std::string text;
    std::array<char, 1 << 16> chunk;
    for (;;) {
        const int n = gzread(in.get(), chunk.data(), static_cast<unsigned>(chunk.size()));
        if (n < 0) {
            int code = 0;
            error = path + ": " + gzerror(in.get(), &code);
            return false;
        }
        if (n == 0) break;
        text.append(chunk.data(), static_cast<size_t>(n));
    }
    // gzread returns 0 at the end of the data, and also where a damaged file
    // simply stops: only a stream that reached its trailer is whole.
    if (int code = 0; gzerror(in.get(), &code), code != Z_OK || !gzeof(in.get())) {
        error = path + ": the compressed stream ends early";
        return false;
    }

    size_t start = 0;
    uint32_t lineNumber = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its newline.
        if (end == std::string::npos) end = text.size();
        ++lineNumber;
        // Blank lines are skipped but still counted, so the number in an error matches the line in
        // the inflated text.
        if (end > start) {
            SiliconCase c;
            if (!parseLine(text.data() + start, text.data() + end, c)) {
                error = path + ": line " + std::to_string(lineNumber) + " is not a case";
                return false;
            }
            cases.push_back(std::move(c));
        }
        start = end + 1;
    }
    return true;
}
