// What the HUD's skip control asks of the run: leave the room as it is. The run controller answers; a HUD without a
// run (a test, a tool) finds none and the control does nothing.
#pragma once

class RoomSkipper {
public:
    virtual ~RoomSkipper() = default;
    virtual void SkipRoom() = 0;
};
