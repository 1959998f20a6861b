// A stored card field and the box lines it stands for: "|" separates lines.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "deck/lead_bytes.h"

namespace deck {

// The least a box offers for turning fields into lines and back.
class ILineBox {
public:
    virtual ~ILineBox() = default;
    // Appends a line (the box's append rule).
    virtual void AppendLine(const std::string& line) = 0;
    // Appends the lines in one step, with the text AppendLine gives each of
    // them in turn. A box that can take them at once should; this one
    // appends them one by one.
    virtual void AppendLines(std::span<const std::string_view> lines) {
        for (std::string_view line : lines) AppendLine(std::string(line));
    }
    // Number of displayed lines, without the empty line after a final break.
    virtual int LineCount() const = 0;
    // At most 4096 bytes of displayed line i; empty when there is no line i.
    virtual std::string Line(int i) const = 0;
};

inline constexpr std::size_t kMaxLineRead = 4096;

// Appends the field's lines to the box in one step (the caller has emptied
// it). Only a "|" that is a character of its own separates, never the trail
// byte of a two-byte character (by `lead`, the deck's code page's lead
// bytes).
void SplitToBox(const std::string& field, ILineBox& box, const LeadBytes& lead);

// The box's lines joined by "|".
std::string JoinBox(const ILineBox& box);

}  // namespace deck
