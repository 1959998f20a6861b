// Running out of memory inside a command: the error box tells the user so in
// words, not by the library's name of the exception, and the program goes on.
#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/error_box.h"
#include "app/texts.h"
#include "scripted.h"
#include "support/sjis.h"

namespace {

using test::Sj;

template <class E>
std::exception_ptr Thrown(const E& e) {
    try {
        throw e;
    } catch (...) {
        return std::current_exception();
    }
}

TEST(OutOfMemory, IsToldInWordsWhateverTheLibraryCallsIt) {
    const std::string words = Sj("ﾒﾓﾘが不足しています");
    EXPECT_EQ(app::text::kOutOfMemory.In(deck::CodePage::Cp932), words);
    EXPECT_EQ(app::MessageOf(Thrown(std::bad_alloc()), deck::CodePage::Cp932), words);
    EXPECT_EQ(app::MessageOf(Thrown(std::bad_array_new_length()), deck::CodePage::Cp932), words);
    // A size beyond what a string or a list can ever hold.
    EXPECT_EQ(app::MessageOf(Thrown(std::length_error("basic_string::_M_create")), deck::CodePage::Cp932), words);
    // Other errors keep their own message.
    EXPECT_EQ(app::MessageOf(Thrown(std::out_of_range("vector::_M_range_check")), deck::CodePage::Cp932), "vector::_M_range_check");
}

TEST(OutOfMemory, EndsTheHandlerInTheErrorBoxAndTheProgramGoesOn) {
    test::ScriptedMessages boxes;
    std::vector<int> done;
    app::Guarded(boxes, [&] {
        done.push_back(1);
        std::vector<char> huge;
        huge.reserve(huge.max_size() + 1);  // more than it can ever hold: length_error
        done.push_back(2);
    });
    app::Guarded(boxes, [&] { throw std::bad_alloc(); });
    app::Guarded(boxes, [&] { done.push_back(3); });
    EXPECT_EQ(done, (std::vector<int>{1, 3}));
    EXPECT_EQ(boxes.Errors(), (std::vector<std::string>{Sj("ﾒﾓﾘが不足しています."), Sj("ﾒﾓﾘが不足しています.")}));
}

}  // namespace
