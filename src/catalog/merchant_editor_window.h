#pragma once

#include <QDialog>
#include <QString>
#include <functional>

enum class MerchantMode { Supplier, Manufacturer };

// Suppliers or manufacturers with their contact data, state and four certificate pictures.
class MerchantEditorWindow : public QDialog {
    Q_OBJECT
public:
    // `refillOpenerCombo` refills the opener's supplier or manufacturer list after every
    // successful change.
    MerchantEditorWindow(MerchantMode mode, std::function<void()> refillOpenerCombo, QWidget* parent = nullptr);
};

// Every opener: the main window's menu entries, the stock-in page's and the reagent
// editor's "*" buttons. Tests right 2 (suppliers) or 3 (manufacturers) first.
// `opener` is "主窗口" or "试剂编辑窗口".
void OpenMerchantEditor(QWidget* owner, MerchantMode mode, const QString& opener,
                        std::function<void()> refillOpenerCombo);
