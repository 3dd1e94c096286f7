#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "plugin/Argument.h"
#include "type/OrderedMap.h"
#include "util/python/PythonQtObjectPtr.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QLineEdit;
class QTextEdit;
class QVBoxLayout;

namespace plugin::impl {
class SubmissionPlugin;
}

namespace ui {

namespace widget {
class FittingScrollArea;
}

// The form of one submission plug-in: its pages of editors, a search over them, the command line
// its template makes of the values, and Submit (Modify), Save and Cancel. The plug-in's Python
// hooks run around showing and submitting, in the plug-in's own context. GUI thread only.
//
// The editors stay their arguments': the form takes their frames and gives them back when it
// goes, so a later form of the same plug-in shows the same editors.
class SubmissionView : public QDialog {
  Q_OBJECT

 public:
  using PageMap = plugin::Argument::PageMap;
  using Callbacks = QMap<QString, PythonQtObjectPtr>;
  using SearchIndex = type::OrderedMap<QString, std::shared_ptr<plugin::Argument>>;

  SubmissionView(plugin::impl::SubmissionPlugin* plugin, const QString& name,
                 const QString& typeName, const PageMap& basicPages, const PageMap& typePages,
                 const PythonQtObjectPtr& context,
                 const QMap<QString, PythonQtObjectPtr>& callbacks);
  ~SubmissionView() override;

  // Modify mode has no way back.
  void setModify();
  bool modify() const { return _modify; }
  const PageMap& basicPages() const { return _basicPages; }
  const PageMap& typePages() const { return _typePages; }
  const PageMap& allPages() const { return _allPages; }
  const SearchIndex& searchIndex() const { return _searchIndex; }
  const QMap<QString, QWidget*>& pageWidgets() const { return _pageWidgets; }

  void constructUI(QStackedWidget* stack);
  void constructArgumentsUI(const PageMap& pages, QStackedWidget* stack);

  // The hooks; a SubmissionViewError raised in one comes out here.
  bool preShowValidate();
  void preDialog();
  void postDialog();
  void preSubmit();
  void postSubmit();

  void savePageDefaults(const QString& level, bool mandate);
  void saveAllDefaults(const QString& level, bool mandate);

  // The command line of the template and the values; path values escaped once more for
  // submission. Empty without a template, in modify mode, or when the template cannot be
  // filled (see commandLineError).
  QString buildCommandLine(bool forSubmission);
  // Puts the argument's value into the context under a name made from its own and returns its
  // entry of the template's dictionary.
  QString buildCommandLineDict(const QString& name,
                               const std::shared_ptr<plugin::Argument>& argument,
                               bool forSubmission);
  // Why the last build could not fill the template; nothing when it could.
  const std::optional<QString>& commandLineError() const { return _commandLineError; }

  // The text of the page-list entry that stands first while a search is shown.
  static const QString& searchResultsName();

 public slots:
  void reset();
  void save();
  void submit(bool checked = false);
  void cancel(bool checked = false);
  void pageChanged(const QString& text);
  void updateParameterSearch(const QString& text);
  void updateCommandLine();
  void commandLineChanged();
  void pageIndexChanged(int index);
  void showContextMenu(const QPoint& point);
  void resetPage();
  void checkHaveRequiredArgumentsSet();
  void doCheckHaveRequiredArgumentsSet(const PageMap& pages);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void buildForm();
  void connectForm();
  // Calls the hook of that key with a new form object; invalid when the hook is absent.
  QVariant callHook(const QString& key, bool editable, const QVariant& second,
                    bool* present = nullptr);
  QVariant contextJob() const;
  void callArgumentCallbacks(const QString& name);
  // The arguments of the page-list's current entry: those the search lists on its page.
  QList<std::shared_ptr<plugin::Argument>> currentPageArguments() const;
  // The command line for Submit and Save, or nothing after telling why it cannot be built.
  std::optional<QString> commandLineForJob();
  void warn(const QString& title, const QString& text);

  PageMap _basicPages;
  PageMap _typePages;
  PageMap _allPages;
  Callbacks _callbacks;
  QMap<QString, QWidget*> _pageWidgets;
  SearchIndex _searchIndex;
  // The arguments the search page lists now.
  QList<std::shared_ptr<plugin::Argument>> _searchArguments;
  PythonQtObjectPtr _context;
  QString _name;
  QString _typeName;
  plugin::impl::SubmissionPlugin* _plugin = nullptr;
  std::optional<QString> _commandLineError;
  bool _modify = false;

  // The form.
  QVBoxLayout* _verticalLayout3 = nullptr;
  QVBoxLayout* _verticalLayout2 = nullptr;
  QGridLayout* _gridLayout = nullptr;
  QLabel* _parameterSearchLabel = nullptr;
  QLineEdit* _parameterSearchText = nullptr;
  QPushButton* _saveButton = nullptr;
  QPushButton* _resetButton = nullptr;
  QHBoxLayout* _horizontalLayout2 = nullptr;
  QListWidget* _sectionList = nullptr;
  widget::FittingScrollArea* _parametersScrollArea = nullptr;
  QStackedWidget* _parametersStack = nullptr;
  QWidget* _searchResultsPage = nullptr;
  QGridLayout* _gridLayout2 = nullptr;
  QScrollArea* _scrollArea = nullptr;
  QWidget* _scrollAreaWidgetContents = nullptr;
  QVBoxLayout* _verticalLayout = nullptr;
  QGridLayout* _searchResultsLayout = nullptr;
  QVBoxLayout* _verticalLayout4 = nullptr;
  QVBoxLayout* _verticalLayout5 = nullptr;
  QLabel* _commandTemplateLabel = nullptr;
  QTextEdit* _commandTemplateText = nullptr;
  QVBoxLayout* _verticalLayout6 = nullptr;
  QLabel* _commandLineLabel = nullptr;
  QTextEdit* _commandLineText = nullptr;
  QHBoxLayout* _horizontalLayout = nullptr;
  QPushButton* _submitButton = nullptr;
  QPushButton* _cancelButton = nullptr;
};

}  // namespace ui
