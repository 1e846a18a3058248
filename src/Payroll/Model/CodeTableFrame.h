#pragma once
// The edit frame of every code table, built from its row (registered as "<Class>_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

// The frame of a code table's object; nullptr for an object of another class.
QObject* CreateCodeTableFrame(TSystemObject* object);
// Registers the frame of every code table under its class name.
void RegisterCodeTableFrames();

}  // namespace tarvelo
