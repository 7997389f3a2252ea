#pragma once

#include "ZTLookAndFeel.h"

namespace zant::gui
{
/** The product's look: draws like ZTLookAndFeel with a lighter blue accent and frame grey. */
class OBLookAndFeel : public ZTLookAndFeel
{
public:
    OBLookAndFeel();
};
} // namespace zant::gui
