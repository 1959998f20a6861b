#include "app/error_box.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string_view>

#include "app/texts.h"
#include "deck/errors.h"
#include "deck/lead_bytes.h"

namespace app {
namespace {

// The message's last character: its last byte, or its last two bytes when
// that byte is the trail byte of a two-byte character.
std::string_view LastCharacter(const std::string& message, deck::CodePage cp) {
    const std::size_t last = message.size() - 1;
    const bool twoByte = last > 0 && !deck::LeadBytesOf(cp).StartsCharacter(message.c_str(), last);
    const std::size_t start = twoByte ? last - 1 : last;
    return std::string_view(message).substr(start);
}

// a > b, comparing unsigned bytes one by one (a longer text with b as its
// start is the greater).
bool BytesGreater(std::string_view a, std::string_view b) {
    auto less = [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    };
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less);
}

}  // namespace

std::string ErrorBoxText(const std::string& message, deck::CodePage cp) {
    if (message.empty() || !BytesGreater(LastCharacter(message, cp), ".")) return message;
    return message + ".";
}

std::string MessageOf(std::exception_ptr e, deck::CodePage cp) {
    if (!e) return std::string(text::kUnknownError.In(cp));
    try {
        std::rethrow_exception(e);
    } catch (const deck::EError& error) {
        return error.Message(cp);
    } catch (const std::bad_alloc&) {
        // Not the library's English name of it: the user is told in words.
        return std::string(text::kOutOfMemory.In(cp));
    } catch (const std::length_error&) {
        // A container asked for more than it can ever hold: the same, to the
        // user.
        return std::string(text::kOutOfMemory.In(cp));
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return std::string(text::kUnknownError.In(cp));
    }
}

}  // namespace app
