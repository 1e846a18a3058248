/*
 * Builds edit forms from the design data in a code table's row, so one function serves every class
 * listed by CodeTableRows. A first pass creates the controls and a second adds the labels of the
 * plain edits. RegisterCodeTableFrames registers that function under each class name followed by
 * _frm.
 */
#include "Payroll/Model/CodeTableFrame.h"

#include <QLineEdit>

#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/CodeTables.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateCodeTableFrame(TSystemObject* object) {
    auto* table = dynamic_cast<TCodeTable*>(object);
    // An object that is null or not a TCodeTable has no design to draw from, so the answer is no
    // frame.
    if (!table) return nullptr;
    const TCodeFrame& design = table->Row().frame;
    auto* frame = new TPayrollEditFrame(design.name, design.width, design.height);
    // the plain edits first, in tab order; their labels after them, each naming its edit
    std::vector<QLineEdit*> edits(design.controls.size(), nullptr);
    for (size_t i = 0; i < design.controls.size(); ++i) {
        const TCodeControl& c = design.controls[i];
        switch (c.kind) {
            case TCodeControlKind::String:
                frame->Add<TsoString>(frame, c.property, c.geometry, c.caption, c.labelWidth);
                break;
            case TCodeControlKind::Boolean:
                frame->Add<TsoBoolean>(frame, c.property, c.geometry, c.caption, c.labelWidth);
                break;
            case TCodeControlKind::LinkedObject:
                frame->Add<TsoLinkedObject>(frame, c.property, c.geometry, c.caption, c.labelWidth);
                break;
            case TCodeControlKind::PlainEdit:
            case TCodeControlKind::PlainLookup:
                // Only the two plain kinds fill their slot; the others stay null, which is how the
                // second pass knows to skip them.
                edits[i] = PlainEdit(frame, c.property, c.geometry);
                if (c.kind == TCodeControlKind::PlainLookup) AddComboButton(edits[i]);
                break;
        }
    }
    for (size_t i = 0; i < design.controls.size(); ++i) {
        const TCodeControl& c = design.controls[i];
        // The label takes the edit's pointer, so the edit must already exist.
        if (edits[i]) PlainLabel(frame, c.labelName, c.labelAt, c.caption, edits[i]);
    }
    return frame;
}

void RegisterCodeTableFrames() {
    for (const TCodeTableRow& row : CodeTableRows())
        RegisterFrameClass(row.className + QStringLiteral("_frm"), CreateCodeTableFrame);
}

}  // namespace tarvelo
