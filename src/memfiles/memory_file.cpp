// The ".str" file: its lines, its reader and its writer.
#include "core/wire.h"
#include "memfiles/error_trap.h"
#include "memfiles/memfiles.h"

namespace rp {

std::string FormatMemoryFile(const ChannelTable& table) {
    std::string out;
    for (int slot = 0; slot < 30; ++slot) {
        const MemoryChannelRecord& r = table[slot];
        // The split and spare digits are always "0", the blank field one blank; the frequency
        // goes out in hertz, eleven digits for a field of eight.
        out += "0, ," + r.channel + ",0" + r.frequency + "00," + r.mode + ",0," + r.toneOn + "," +
               r.toneNumber + "," + r.offset + "," + r.notes + "\r\n";
    }
    return out;
}

void ReadMemoryRecord(FieldReader& reader, MemoryChannelRecord& r) {
    std::string* fields[] = {&r.splitDigit, &r.blankField, &r.channel, &r.frequency, &r.mode,
                             &r.spareDigit, &r.toneOn,     &r.toneNumber, &r.offset, &r.notes};
    for (std::string* f : fields) *f = reader.next().value_or("");
}

std::string FrequencyFieldOf(const std::string& fileFrequency) {
    const std::string head = fileFrequency.substr(0, 2);
    if (head == "00" || head == "01") return fileFrequency.substr(1, 8);
    return fileFrequency;
}

std::vector<MemoryChannelRecord> ReadMemoryFileRecords(std::string data) {
    FieldReader reader(std::move(data));
    std::vector<MemoryChannelRecord> records;
    while (!reader.atEnd() && records.size() < static_cast<size_t>(kChannelSlots)) {
        MemoryChannelRecord& r = records.emplace_back();
        ReadMemoryRecord(reader, r);
        r.frequency = FrequencyFieldOf(r.frequency);
    }
    return records;
}

std::optional<MemoryFileMistake> CheckMemoryFile(const std::string& data) {
    FieldReader reader(data);
    const auto oneDigit = [](const std::string& f) { return f.size() == 1 && f[0] >= '0' && f[0] <= '9'; };
    std::optional<MemoryFileMistake> blankLine;  // a mistake only where a record follows it
    size_t firstBlank = 1;
    bool anyRecord = false;
    for (int records = 0; !reader.atEnd() && records < kChannelSlots; ++records) {
        const size_t line = reader.line();
        std::vector<std::string> fields;
        bool swallows = false;  // a double quote not closed runs over the records behind it
        while (auto f = reader.next()) {
            if (reader.unclosedQuote()) {
                const size_t lineEnd = f->find_first_of("\r\n");
                swallows = lineEnd != std::string::npos &&
                           f->find_first_not_of(" \r\n", lineEnd) != std::string::npos;
            }
            fields.push_back(std::move(*f));
            if (reader.endedLine()) break;
            // A comma at the very end of the data leaves an empty last field.
            if (reader.atEnd()) fields.emplace_back();
        }
        if (swallows) {
            if (blankLine) return blankLine;
            return MemoryFileMistake{line, "a double quote is not closed: the records behind it would be read as this one's"};
        }
        if (fields.size() == 1 && fields[0].find_first_not_of(' ') == std::string::npos) {
            if (!blankLine) {
                blankLine = MemoryFileMistake{line, "a blank line between the records"};
                firstBlank = line;
            }
            --records;
            continue;
        }
        if (blankLine) return blankLine;
        anyRecord = true;
        if (fields.size() != 10) {
            return MemoryFileMistake{line, std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
                                               " where a record has ten"};
        }
        if (!oneDigit(fields[0]) || !oneDigit(fields[5])) {
            return MemoryFileMistake{line, "the first and the sixth field of a record are a digit each"};
        }
    }
    // Lines that read as empty fields (a quoted field that holds nothing, with text behind its
    // closing quote) and no record: text that is no memory file, not an empty one.
    const std::string body = data.substr(0, data.find('\x1a'));
    if (!anyRecord && body.find_first_not_of(" \r\n") != std::string::npos) {
        return MemoryFileMistake{firstBlank, "a line that holds no record"};
    }
    return std::nullopt;
}

std::string MemoryWriteOf(const MemoryChannelRecord& r) {
    // The fields go out as they were read, with no check of their widths.
    return wire::memoryWrite(r.splitDigit, r.channel, r.frequency, r.mode, r.spareDigit, r.toneOn,
                             r.toneNumber, r.offset);
}

void SaveMemoryFile(Program& p, const std::string& name) {
    try {
        // False: the file may not be written; nothing is written and nothing is said.
        (void)replaceFile(name, FormatMemoryFile(p.st.channelTable));
    } catch (FileError& e) {
        ErrorTrap(p, e.code, e.reason);
    }
}

std::string LastSlotChannel(const ProgramState& st) {
    if (st.lastSlot < 0 || st.lastSlot >= kChannelSlots) return "";
    return st.channelTable[st.lastSlot].channel;
}

}  // namespace rp
