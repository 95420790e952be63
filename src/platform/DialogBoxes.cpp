#include "platform/DialogBoxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QWidget* owner()
{
    return QApplication::activeWindow();
}

QString plain(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QMessageBox::StandardButton standardButton(int answer)
{
    using namespace Dialogs;
    switch (answer) {
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

// The buttons of a box in their order on it, with the answer each gives.
using ButtonOrder = QList<std::pair<QMessageBox::StandardButton, int>>;

// Gives box its title, text, icon and buttons; returns the buttons' order.
ButtonOrder setUp(QMessageBox& box, const QString& prompt, int buttons, const QString& title)
{
    using namespace Dialogs;
    box.setWindowTitle(title.isEmpty() ? appTitle() : title);
    box.setTextFormat(Qt::PlainText);
    box.setText(plain(prompt));
    switch (buttons & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }

    ButtonOrder order;
    for (int answer : ButtonAnswers(buttons))
        order.append({standardButton(answer), answer});
    QMessageBox::StandardButtons set;
    for (const auto& b : order)
        set |= b.first;
    box.setStandardButtons(set);
    box.setDefaultButton(standardButton(DefaultAnswer(buttons)));
    // Esc answers Cancel where there is one; a plain box closes with OK.
    for (const auto& b : order)
        if (b.second == vbCancel || order.size() == 1)
            box.setEscapeButton(b.first);
    return order;
}

}  // namespace

namespace Dialogs {

MessageBoxes::~MessageBoxes()
{
    for (const QPointer<QMessageBox>& box : std::as_const(m_notices))
        delete box.data();
}

int MessageBoxes::msgBox(const QString& prompt, int buttons, const QString& title)
{
    QMessageBox box(owner());
    const ButtonOrder order = setUp(box, prompt, buttons, title);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& b : order)
        if (b.first == clicked)
            return b.second;
    // Closed without a button: the Cancel answer where there is one, else the last button's.
    for (const auto& b : order)
        if (b.second == vbCancel)
            return vbCancel;
    return order.last().second;
}

void MessageBoxes::notice(const QString& key, const QString& prompt, int buttons, const QString& title)
{
    QPointer<QMessageBox>& box = m_notices[key];
    if (!box) {
        box = new QMessageBox(m_mainWindow ? m_mainWindow.data() : owner());
        box->setAttribute(Qt::WA_DeleteOnClose);
        // A message box is modal unless told otherwise; this one leaves its window live,
        // and the keys with the window that has them.
        box->setWindowModality(Qt::NonModal);
        box->setModal(false);
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        // Closed, it is no longer the box of key, even while its delete waits.
        QObject::connect(box.data(), &QDialog::finished, box.data(), [this, key, closed = box.data()] {
            if (m_notices.value(key) == closed)
                m_notices.remove(key);
        });
    }
    setUp(*box, prompt, buttons, title);
    box->show();
    box->raise();
}

void MessageBoxes::closeNotice(const QString& key)
{
    if (const QPointer<QMessageBox> box = m_notices.take(key))
        box->close();
}

QMessageBox* MessageBoxes::openNotice(const QString& key) const
{
    return m_notices.value(key).data();
}

QString MessageBoxes::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), title.isEmpty() ? Dialogs::appTitle() : title, plain(prompt),
                                               QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

QString MessageBoxes::saveFile(const Dialogs::SaveRequest& request)
{
    QFileDialog dialog(owner(), request.title, request.initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Saving over an existing file asks first (QFileDialog does so in save mode).
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!request.filters.isEmpty()) {
        dialog.setNameFilters(request.filters);
        const int index = request.filterIndex - 1;
        if (index >= 0 && index < request.filters.size())
            dialog.selectNameFilter(request.filters[index]);
    }
    if (!request.defaultExtension.isEmpty())
        dialog.setDefaultSuffix(request.defaultExtension);
    if (!request.defaultFileName.isEmpty())
        dialog.selectFile(request.defaultFileName);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

}  // namespace Dialogs
