/*
 * Holds the single SharedValues instance behind shared(), resets it by assigning a
 * default-constructed value, and sets the picker grid colours to fixed decimal colour numbers.
 */
#include "startup/shared_values.h"

namespace kelvora::startup {
namespace {
SharedValues instance;
}

SharedValues& shared() { return instance; }

void resetShared() { instance = SharedValues{}; }

void SharedValues::setPickerGridColours()
{
    GridBackColorBkg = "12632064";
    GridBackColor = "15728381";
    GridHeaderBackColor = "14221312";
    GridHeaderForeColor = "16777215";
    GridSelBackColor = "16747326";
    GridSelForeColor = "16777215";
    GridLineColor = "4868863";
}

}  // namespace kelvora::startup
