/*
 * Builds the widgets of a record panel and hands them out through plain pointers. setupUi has to
 * run first, because the pointers are null until then and fitColumns uses the tree directly. The
 * panel owns what is created, through parents and layouts, so the struct deletes nothing.
 */
#include "ui/widget/RecordPanelForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace ui::widget {

// The panel must not have a layout yet, as the vertical layout installs itself on it.
void RecordPanelForm::setupUi(QWidget* panel, const char* name) {
  panel->setObjectName(QString::fromLatin1(name));
  panel->resize(920, 324);
  verticalLayout = new QVBoxLayout(panel);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(2);
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  refreshButton = new QToolButton(panel);
  refreshButton->setObjectName(QStringLiteral("refreshButton"));
  refreshButton->setIcon(
      QIcon(QStringLiteral(":/resources/icons/jobList/jobListRefresh_64x64.png")));
  horizontalLayout->addWidget(refreshButton);
  verticalLayout->addLayout(horizontalLayout);
  tree = new QTreeView(panel);
  tree->setAttribute(Qt::WA_MacShowFocusRect, false);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setDropIndicatorShown(false);
  tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // Lets the view take one row's height for all rows instead of measuring each.
  tree->setUniformRowHeights(true);
  tree->setItemsExpandable(false);
  tree->setSortingEnabled(true);
  tree->setAllColumnsShowFocus(true);
  tree->setExpandsOnDoubleClick(false);
  tree->setHeaderHidden(false);
  verticalLayout->addWidget(tree);
}

// Without a model the header has no sections and the loop does nothing, so call this after
// setModel and again after the data changes.
void RecordPanelForm::fitColumns() const {
  for (int column = 0; column < tree->header()->count(); ++column)
    tree->resizeColumnToContents(column);
}

}  // namespace ui::widget
