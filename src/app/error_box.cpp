// (Placeholder.)
#include "app/error_box.h"
