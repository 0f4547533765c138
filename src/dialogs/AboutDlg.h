// The About box: the program's name and version. Closes with OK or Escape.
#pragma once

#include <QDialog>

namespace kestrel {

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent);

    static constexpr const char* kCaption = "バージョン情報 Kestrel";
    static constexpr const char* kVersionLine = "Kestrel, Version 1.14";
    static constexpr const char* kSecondLine = "コンピュータカーリングの審判とビューア";
};

} // namespace kestrel
