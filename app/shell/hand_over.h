#pragma once
// The block in which a command line travels to the main frame with WM_COPYDATA: from a
// second start of the program and from the program's own start-up.

#include <cstddef>
#include <optional>
#include <string>

#include "platform/global_memory.h"
#include "platform/win_types.h"

struct COPYDATASTRUCT {
    std::uintptr_t dwData;
    DWORD cbData;  // the text's length plus its terminating NUL
    void* lpData;
};

// Owns a moveable global block holding a copy of a command line, locked while it lives.
class CommandLineHandOver {
public:
    explicit CommandLineHandOver(const std::string& commandLine);
    ~CommandLineHandOver();
    CommandLineHandOver(const CommandLineHandOver&) = delete;
    CommandLineHandOver& operator=(const CommandLineHandOver&) = delete;

    // Null when the block could not be had.
    const COPYDATASTRUCT* Data() const { return m_data.lpData ? &m_data : nullptr; }

private:
    HGLOBAL m_block = nullptr;
    COPYDATASTRUCT m_data{0, 0, nullptr};
};

// The text of a hand-over block; empty when the block is malformed (no data, or not
// terminated within its length).
std::string CommandLineFromCopyData(const COPYDATASTRUCT* data);

// A name as it stands in a handed-over command line: in double quotes, each quote of its own
// written twice, so that a name holding blanks, quotes or backslashes reads back whole.
std::string QuotedName(const std::string& name);

// The name in quotes whose opening quote is text[opening], and the index just past its
// closing quote; nothing when the quotes are not closed.
struct QuotedNameRead {
    std::string name;
    std::size_t end = 0;
};
std::optional<QuotedNameRead> ReadQuotedName(const std::string& text, std::size_t opening);
