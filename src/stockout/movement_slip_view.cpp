#include "stockout/movement_slip_view.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "app/main_frame.h"
#include "platform/data_grid.h"
#include "platform/date_box.h"
#include "platform/lazy_tree.h"

namespace {

QString Named(MovementKind kind, const QString& stockOut, const QString& writeOff) {
    return kind == MovementKind::WriteOff ? writeOff : stockOut;
}

}  // namespace

MovementSlipView::MovementSlipView(MainFrame& frame, MovementKind kind, QWidget* page, QLineEdit* slipNumberBox,
                                   DateBox* dateBox)
    : QObject(page), frame_(frame), kind_(kind), page_(page), slipNumberBox_(slipNumberBox), dateBox_(dateBox) {
    toggle_ = new QPushButton(QStringLiteral(">>"), page);
    toggle_->setObjectName(Named(kind, QStringLiteral("按钮_出库扩展收缩"), QStringLiteral("按钮_报损扩展收缩")));
    caption_ = new QLabel(page);
    caption_->setObjectName(Named(kind, QStringLiteral("标签_出库试剂信息"), QStringLiteral("标签_报损试剂信息")));
    panel_ = new QFrame(page);
    panel_->setObjectName(Named(kind, QStringLiteral("外形框_出库单号控制"), QStringLiteral("外形框_报损单号控制")));
    organisationLabel_ = new QLabel(QStringLiteral("组织方式："), panel_);
    organisationLabel_->setObjectName(Named(kind, QStringLiteral("标签_按出库单号"), QStringLiteral("标签_按报损单号")));
    organisation_ = new QComboBox(panel_);
    organisation_->setObjectName(Named(kind, QStringLiteral("组合框_出库单号组织"), QStringLiteral("组合框_报损单号组织")));
    tree_ = new LazyTree(panel_);
    tree_->setObjectName(Named(kind, QStringLiteral("树型框_出库单号扩展"), QStringLiteral("树型框_报损单号扩展")));
    grid_ = new DataGrid(page);
    grid_->setObjectName(Named(kind, QStringLiteral("高级表格_出库信息"), QStringLiteral("高级表格_报损信息")));
    export_ = new QPushButton(QStringLiteral("导出Excel"), page);
    export_->setObjectName(Named(kind, QStringLiteral("超级按钮_导出出库数据"), QStringLiteral("超级按钮_导出报损数据")));
    connect(toggle_, &QPushButton::clicked, this, &MovementSlipView::TogglePanel);
}

MovementSlipView::~MovementSlipView() = default;

void MovementSlipView::Layout(int top, int width, int height, int exportRight) {
    toggle_->setGeometry(2, top, 25, 25);
    caption_->setGeometry(28, top, width, 25);
    const int panelTop = top + 25;
    const int panelWidth = panelOpen() ? 220 : 0;
    const int panelHeight = std::max(0, height - panelTop);
    panel_->setGeometry(0, panelTop, panelWidth, panelHeight);
    organisationLabel_->setGeometry(1, 2, 70, 20);
    organisation_->setGeometry(74, 2, organisation_->width(), 20);
    tree_->setGeometry(1, 24, std::max(0, panelWidth - 2), std::max(0, panelHeight - 25));
    grid_->setGeometry(panelWidth, panelTop, std::max(0, width - panelWidth), panelHeight);
    export_->setGeometry(exportRight - 76, top, 75, 25);
}

void MovementSlipView::LoadSlip() {}

void MovementSlipView::TogglePanel() {
    toggle_->setText(panelOpen() ? QStringLiteral(">>") : QStringLiteral("<<"));
    emit panelToggled();
}

void MovementSlipView::ClosePanel() {
    if (panelOpen()) TogglePanel();
}

bool MovementSlipView::panelOpen() const { return toggle_->text() == QLatin1String("<<"); }

qint64 MovementSlipView::currentMovementId() const { return 0; }
