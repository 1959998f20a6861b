// (Placeholder: the study commands are being written.)
#include "study/form1.h"
namespace study {
TForm1::TForm1(const Controls& controls, IMessageBoxes& messages, IRandom& random,
               const deck::LeadBytes& lead)
    : c_(controls), messages_(messages), random_(random), lead_(lead) {}
}  // namespace study
