#pragma once
// The faces the windows name, as installed faces.
#include <QFont>

namespace kelvora::ui {

// 新細明體 at `points`: Chinese text in the installed Ming face, Latin
// letters, digits and blanks in a proportional serif of Times' metrics, as
// 新細明體 draws them (the Ming face has them all half an em wide, so the
// spaced captions would run past their boxes).
QFont mingFont(double points, bool bold = false, bool underline = false);

}  // namespace kelvora::ui
