#pragma once

#include "stockdata/DetailCard.h"
#include "stockdata/EditorWindows.h"

#include <QStringList>

#include <memory>

namespace test {

// Editing windows that open nothing: each one asked for is only named in `shown`
// ("transaction", "picker", "card", "set editor"), and its form stays as it was.
class RecordingEditorWindows final : public EditorWindows
{
public:
    QStringList shown;
    void showTransaction(TransactionForm&) override { shown << QStringLiteral("transaction"); }
    void showPicker(PurchasePicker&) override { shown << QStringLiteral("picker"); }
    void showDetailCard(std::unique_ptr<DetailCard>) override { shown << QStringLiteral("card"); }
    void showSetEditor() override { shown << QStringLiteral("set editor"); }
};

}  // namespace test
