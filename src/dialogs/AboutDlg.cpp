/*
 * Builds the modal About box: the parent's window icon at 32 pixels beside two lines of text,
 * above a single OK button that accepts the dialog.
 */
#include "dialogs/AboutDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrel {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(kCaption));
    setModal(true);

    auto* icon = new QLabel(this);
    // Without a parent the icon label stays empty.
    if (parent)
        icon->setPixmap(parent->windowIcon().pixmap(32, 32));
    auto* texts = new QVBoxLayout;
    texts->addWidget(new QLabel(QString::fromUtf8(kVersionLine), this));
    texts->addWidget(new QLabel(QString::fromUtf8(kSecondLine), this));

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // The fixed-size constraint sizes the box to its contents and keeps the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace kestrel
