#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "catalog/merchants.h"

class ClickableLabel;
class Database;
class DateBox;
class LazyTree;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

// Suppliers or manufacturers with their contact data, state and four certificate pictures.
class MerchantEditorWindow : public QDialog {
    Q_OBJECT
public:
    // `refillOpenerCombo` refills the opener's supplier or manufacturer list after every
    // successful change.
    MerchantEditorWindow(MerchantMode mode, std::function<void()> refillOpenerCombo, QWidget* parent = nullptr);
    ~MerchantEditorWindow() override;

    MerchantMode mode() const { return mode_; }

    void LoadMerchantTree();
    void OnAddClicked();
    void OnModifyClicked();
    void OnDeleteClicked();

    // The import button of certificate `index` without its file dialog: shows the image of
    // `path` and remembers the path. An unreadable file is refused and changes nothing.
    bool ImportPicture(int index, const QString& path);
    // Empties picture `index` and its remembered path.
    void ClearPicture(int index);
    // A press on picture `index`: opens the preview, or says there is nothing to preview.
    void OnPicturePressed(int index);

    const QImage& picture(int index) const { return pictures_[index]; }
    const QString& picturePath(int index) const { return paths_[index]; }

    // How the preview is opened; tests put a function here that needs no modal loop.
    std::function<void(QWidget*)> openPreview;

private:
    void OnTreeSelectionMoved(QTreeWidgetItem* item);
    void ShowMerchant(const MerchantRecord& record);
    MerchantRecord FieldsRecord() const;
    void SetPicture(int index, const QImage& image);
    void Report(const MerchantOutcome& outcome);
    void AfterChange();
    void SetHelpTips();

    MerchantMode mode_;
    std::function<void()> refill_;
    std::unique_ptr<Database> db_;

    LazyTree* tree_;
    QLineEdit* name_;
    QLineEdit* pinyin_;
    QLineEdit* phone_;
    QLineEdit* address_;
    QLineEdit* email_;
    QComboBox* state_;
    QLineEdit* fullName_;
    QLineEdit* contact_;
    QLineEdit* fax_;
    QLineEdit* postcode_;
    QLineEdit* homepage_;
    QPushButton* add_;
    QPushButton* modify_;
    QPushButton* delete_;
    QPushButton* exit_;
    std::array<ClickableLabel*, kCertificateCount> boxes_{};
    std::array<DateBox*, kCertificateCount> dates_{};
    std::array<QImage, kCertificateCount> pictures_;
    std::array<QString, kCertificateCount> paths_;
};

// Every opener: the main window's menu entries, the stock-in page's and the reagent
// editor's "*" buttons. Tests right 2 (suppliers) or 3 (manufacturers) first.
// `opener` is "主窗口" or "试剂编辑窗口".
void OpenMerchantEditor(QWidget* owner, MerchantMode mode, const QString& opener,
                        std::function<void()> refillOpenerCombo);
