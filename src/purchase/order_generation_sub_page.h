#pragma once

#include <QWidget>

class ItemComboBox;
class LazyTree;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The purchase page's tab "生成采购订单": the generation mode and the purchase cycle, the
// tree of sources (suppliers, groups, modules) a list is generated for, and the option
// pane whose page follows the mode. It holds the controls; the purchase page runs them.
class OrderGenerationSubPage : public QWidget {
    Q_OBJECT
public:
    // Generation modes in the order of the mode combo.
    enum Mode { BySupplier = 0, ByGroup, ByCustomModule, ByHeadcountModule };

    explicit OrderGenerationSubPage(QWidget* parent = nullptr);

    // The chosen mode; -1 while none is chosen.
    int mode() const;
    // The chosen cycle's days, taken from the item's value, never from its text.
    int cycleDays() const;
    // How far back candidates are looked for: 365 or 730 days.
    int lookBackDays() const;
    // The option page of a mode: the routine options or the head-count options.
    void ShowOptionPageOf(int mode);

    ItemComboBox* modeBox() const { return modeBox_; }
    ItemComboBox* cycleBox() const { return cycleBox_; }
    LazyTree* sourceTree() const { return sourceTree_; }
    QTabWidget* optionPane() const { return optionPane_; }
    QPushButton* modulesButton() const { return modulesButton_; }
    QPushButton* regroupButton() const { return regroupButton_; }
    QRadioButton* oneYear() const { return oneYear_; }
    QRadioButton* twoYears() const { return twoYears_; }
    QLineEdit* personsBox() const { return personsBox_; }
    QCheckBox* deductStock() const { return deductStock_; }
    QRadioButton* roundUp() const { return roundUp_; }
    QRadioButton* roundHalf() const { return roundHalf_; }

private:
    QWidget* BuildRoutinePage();
    QWidget* BuildHeadcountPage();

    ItemComboBox* modeBox_;
    ItemComboBox* cycleBox_;
    QPushButton* modulesButton_;
    QPushButton* regroupButton_;
    LazyTree* sourceTree_;
    QTabWidget* optionPane_;
    QRadioButton* oneYear_ = nullptr;
    QRadioButton* twoYears_ = nullptr;
    QLineEdit* personsBox_ = nullptr;
    QCheckBox* deductStock_ = nullptr;
    QRadioButton* roundUp_ = nullptr;
    QRadioButton* roundHalf_ = nullptr;
};
