/*
 * Sends each handler value to the object that carries it out: file and font commands, the window,
 * or the study form for what is not listed here.
 */
#include "app/dispatch.h"

#include <stdexcept>

#include "study/dispatch.h"

namespace app {

void Run(study::design::Handler handler, study::TForm1& form, FileAndFontCommands& commands, IMainWindow& window) {
    using study::design::Handler;
    switch (handler) {
        case Handler::YomikomiClick: return commands.YomikomiClick();
        case Handler::HozonClick: return commands.HozonClick();
        // Closes through the MainWindow in the commands' own Services, not through `window`, and
        // does nothing when that pointer is null.
        case Handler::TojiruClick: return commands.TojiruClick();
        case Handler::K10Click: return commands.K10Click();
        case Handler::K11Click: return commands.K11Click();
        case Handler::K1Click: return commands.K1Click();
        case Handler::K7Click: return window.K7Click();
        // BitBtn1 has no handler of its own: it closes the window as the
        // title bar does.
        case Handler::CloseWindow: return window.Close();
        // These two leave the switch and reach the throw below; the other cases return.
        case Handler::None:
        case Handler::OKButtonClick:
            break;
        // A new file or font handler without its own case would end up here, at the study
        // commands.
        default:
            return study::Run(handler, form);
    }
    throw std::logic_error("no command of the main window for this handler");
}

}  // namespace app
