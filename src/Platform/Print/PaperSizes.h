#pragma once
// Paper sizes by the numbers printer drivers and stored layouts use (1 Letter, 5 Legal,
// 9 A4, ...) and by the media names of print queues.
#include <QPageSize>
#include <QString>

namespace tarvelo {

// The sheet of a paper number; invalid for a number without a known sheet.
QPageSize PaperNumberToPageSize(int paperNumber);

// A queue's media name: a self-describing name ("iso_a4_210x297mm", "na_legal_8.5x14in")
// or a PPD name ("A4", "Legal"); of a list ("iso_a4_210x297mm,tray-1") the first. Invalid
// when the name is not known.
QPageSize PageSizeFromMediaName(const QString& media);

}  // namespace tarvelo
