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
std::string_view LastCharacter(const std::string& message) {
    const std::size_t last = message.size() - 1;
    const bool twoByte = last > 0 && !deck::ProgramLeadBytes().StartsCharacter(message.c_str(), last);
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

std::string ErrorBoxText(const std::string& message) {
    if (message.empty() || !BytesGreater(LastCharacter(message), ".")) return message;
    return message + ".";
}

std::string MessageOf(std::exception_ptr e) {
    if (!e) return text::kUnknownError;
    try {
        std::rethrow_exception(e);
    } catch (const deck::EError& error) {
        return error.Message();
    } catch (const std::bad_alloc&) {
        // Not the library's English name of it: the user is told in words.
        return text::kOutOfMemory;
    } catch (const std::length_error&) {
        // A container asked for more than it can ever hold: the same, to the
        // user.
        return text::kOutOfMemory;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return text::kUnknownError;
    }
}

}  // namespace app
