// Recorded stand-in (StandIns.h) of what the sound question calls of the
// touch layouts: the switch of the centred soft keys. It records its call;
// the stand-in of the switch's query answers what it was set to.
#pragma once

namespace touchstandins {

// CTouch::centredSoftKeys: the soft keys are drawn and touched as the two
// centred buttons (the sound question sets it every frame, clears it on
// leaving).
void setCentredSoftKeys(bool on);

}  // namespace touchstandins
