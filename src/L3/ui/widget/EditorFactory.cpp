/*
 * Describes each kind of argument editor to the EditorFactory template and registers the resulting
 * factories by type name. Each struct is a compile-time description: the template calls its
 * create() to build an editor from the argument's configuration, value() to read it, write() to
 * put a text in, and copy() to mirror one linked editor into another. Every write() runs with the
 * editor's own signals blocked, so a caller learns of a change from the returned flag and not from
 * a signal. The descriptions keep no editor state of their own; the editor is passed in on each
 * call. Shared behaviour comes from base templates, whose static members a derived description
 * replaces by name hiding, not by virtual calls.
 */
#include "ui/widget/EditorFactory.h"

#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableWidget>
#include <limits>
#include <optional>
#include <type_traits>

#include "config/Constants.h"
#include "exception/MakeShared.h"
#include "logging/LogManager.h"
#include "type/ValueTypes.h"
#include "ui/widget/BoolWidget.h"
#include "ui/widget/ComboWidget.h"
#include "ui/widget/DateTimeWidget.h"
#include "ui/widget/DependencyWidget.h"
#include "ui/widget/FileSystemBrowseWidget.h"
#include "ui/widget/FloatWidget.h"
#include "ui/widget/IntWidget.h"
#include "ui/widget/ListWidget.h"
#include "ui/widget/RequirementsWidget.h"
#include "ui/widget/ReservationsWidget.h"
#include "ui/widget/SelectorStringWidget.h"
#include "ui/widget/StringWidget.h"
#include "ui/widget/TableWidget.h"
#include "ui/widget/TextWidget.h"
#include "ui/widget/util/SyncTables.h"
#include "util/LiteralReader.h"

namespace ui::widget {

// An equal value returns before the page lookup, so a write that changes nothing never switches
// the visible page. The callback runs before this function returns, which is what lets callers
// capture their text by reference.
bool writeQuietly(Widget* editor, bool differs, const std::function<void()>& write) {
  if (!differs) return false;
  // The page is looked for at fixed depths: the editor's direct parent must be a Widget, and that
  // page's direct parent the stack. With another nesting, or no parent at all, the casts give null
  // and only the write takes place.
  auto* page = qobject_cast<Widget*>(editor->parentWidget());
  if (page) {
    if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget()))
      stack->setCurrentWidget(page);
  }
  // Blocking starts after the page switch, so the stack still announces its new current page. It
  // covers signals sent by this editor object alone, not those of its child widgets, and the
  // earlier blocking state returns when the scope ends.
  const QSignalBlocker blocker(editor);
  write();
  return true;
}

namespace {

using ArgumentPointer = std::shared_ptr<plugin::Argument>;

// Check boxes. A text sets the state it names; no text sets the state present says.
struct CheckBoxEditor {
  using Editor = BoolWidget;
  static constexpr const char* name = "BoolWidgetFactory";
  // EditorFactory connects to this member pointer, both to update the argument and to keep linked
  // editors in step. Because auto deduces its type, the signal must have exactly one overload.
  static constexpr auto changed = &BoolWidget::valueChanged;

  static Editor* create(const ArgumentPointer& argument, QWidget* parent) {
    auto* editor = new BoolWidget(parent);
    editor->setChecked(false);
    editor->setFocusPolicy(Qt::NoFocus);
    editor->associateArgument(argument);
    const QVariantMap& config = argument->config();
    if (config.contains(QStringLiteral("label")))
      editor->setText(config.value(QStringLiteral("label")).toString());
    const QString trueKey = QStringLiteral("bool_map_true");
    const QString falseKey = QStringLiteral("bool_map_false");
    editor->setBoolMapStrings(config.value(trueKey, QStringLiteral("True")).toString(),
                              config.value(falseKey, QStringLiteral("False")).toString());
    // Either key switches the mapping on, and a key left out keeps its default text: with only
    // "bool_map_true" set to "on", the pair is "on" and "False".
    editor->setUseBoolMap(config.contains(trueKey) || config.contains(falseKey));
    // QVariant::toBool() decides here, not checkedFor(): the texts "0", "false" and the empty text
    // give an unchecked box, while any other text, even "no", gives a checked one.
    if (config.contains(QStringLiteral("default")))
      editor->setChecked(config.value(QStringLiteral("default")).toBool());
    return editor;
  }
  static QVariant value(const Editor* editor) { return editor->value(); }
  static void copy(Editor* destination, const Editor* source) {
    destination->setChecked(source->isChecked());
  }
  // The flag present matters only for an empty text. For a non-empty one the text alone decides
  // the state.
  static bool write(Editor* editor, const QString& text, bool present) {
    if (text.isEmpty()) {
      return writeQuietly(editor, editor->isChecked() != present, [editor, present] {
        editor->raise();
        editor->setChecked(present);
      });
    }
    // A given text counts as a change whatever the state was, and does not bring its page
    // forward.
    editor->raise();
    const QSignalBlocker blocker(editor);
    editor->setChecked(checkedFor(editor, text));
    return true;
  }

  // The map texts first, so that a mapped editor reads its own values back; then "1", or a
  // text holding "true" or "yes" in any letter case.
  static bool checkedFor(const Editor* editor, const QString& text) {
    // The map has to be tested before the loose search below. With a false text of "not true",
    // searching for "true" first would read the editor's own unchecked value back as checked. A
    // text outside the map still falls through, so "1" checks a mapped box too.
    if (editor->usesBoolMap()) {
      if (text == editor->trueText()) return true;
      if (text == editor->falseText()) return false;
    }
    return text == QLatin1String("1") ||
           text.contains(QLatin1String("true"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("yes"), Qt::CaseInsensitive);
  }
};

// Spin boxes over the whole range of Number, real numbers with five decimals; a text that is no
// number is no change.
template <typename SpinBox, typename Number>
struct SpinBoxEditor {
  using Editor = SpinBox;
  // The signal pointer depends on SpinBox, so one template serves both number editors; each editor
  // class must offer a single valueChanged overload.
  static constexpr auto changed = &SpinBox::valueChanged;
  static constexpr bool real = std::is_floating_point_v<Number>;

  static Editor* create(const ArgumentPointer& argument, QWidget* parent) {
    auto* editor = new SpinBox(parent);
    // The widest range is set first, and "min" and "max" then narrow one end each. A configuration
    // with only "min" therefore stays open up to the largest Number.
    editor->setRange(std::numeric_limits<Number>::lowest(), std::numeric_limits<Number>::max());
    if constexpr (real) editor->setDecimals(5);
    editor->setValue(0);
    editor->associateArgument(argument);
    const QVariantMap& config = argument->config();
    if (config.contains(QStringLiteral("min")))
      editor->setMinimum(number(config.value(QStringLiteral("min"))));
    if (config.contains(QStringLiteral("max")))
      editor->setMaximum(number(config.value(QStringLiteral("max"))));
    // The default comes last so that it is set under the configured range and not under the full
    // one.
    if (config.contains(QStringLiteral("default")))
      editor->setValue(number(config.value(QStringLiteral("default"))));
    return editor;
  }
  static QVariant value(const Editor* editor) { return editor->value(); }
  static void copy(Editor* destination, const Editor* source) {
    destination->setValue(source->value());
  }
  static bool write(Editor* editor, const QString& text, bool present) {
    bool parsed = false;
    // The parse flag tells a real 0 from a failed read, since both return 0. For the integer
    // editor "2.5" and "2147483648" fail, the second because it lies one above the largest int.
    const Number written = parse(text, &parsed);
    if (!parsed) return false;
    return writeQuietly(editor, !same(written, editor->value()),
                        [editor, written, present] { editor->setValue(present ? written : 0); });
  }
  // The branch is chosen at compile time, so each instantiation contains only the conversion that
  // fits its Number.
  static Number parse(const QString& text, bool* parsed) {
    if constexpr (real)
      return text.toDouble(parsed);
    else
      return text.toInt(parsed);
  }
  // The tolerance for reals is relative: 0.1 + 0.2 counts as equal to 0.3 despite the rounding
  // error in the last bits. It shrinks with the smaller operand, so only an exact 0 equals 0.
  static bool same(Number left, Number right) {
    if constexpr (real)
      return qFuzzyCompare(left, right);
    else
      return left == right;
  }
  // Reals read as double: single precision would turn 16777217 into 16777216 and 0.1 into
  // 0.10000000149.
  static Number number(const QVariant& setting) {
    if constexpr (real)
      return setting.toDouble();
    else
      return setting.toInt();
  }
};

// The range runs from -2147483648 to 2147483647 unless the configuration narrows it.
struct IntegerEditor : SpinBoxEditor<IntWidget, qint32> {
  static constexpr const char* name = "IntWidgetFactory";
};

struct RealEditor : SpinBoxEditor<FloatWidget, double> {
  static constexpr const char* name = "FloatWidgetFactory";
};

// Drop-down choices; an entry such as "3: Medium" gives the value 3.
struct ChoiceEditor {
  using Editor = ComboWidget;
  static constexpr const char* name = "ComboWidgetFactory";
  static constexpr auto changed = &ComboWidget::currentIndexChanged;

  static Editor* create(const ArgumentPointer& argument, QWidget* parent) {
    auto* editor = new ComboWidget(parent);
    editor->associateArgument(argument);
    const QVariantMap& config = argument->config();
    if (config.contains(QStringLiteral("editable")))
      editor->setEditable(config.value(QStringLiteral("editable")).toBool());
    // This must follow the "editable" key. A fixed drop-down takes no focus, while an editable one
    // needs it so that the user can type.
    if (!editor->isEditable()) editor->setFocusPolicy(Qt::NoFocus);
    // The default below is set as the current text, so the entries have to be in place before it.
    // Without "values" the second list is simply empty.
    if (config.contains(QStringLiteral("items")))
      editor->addItems(config.value(QStringLiteral("items")).toStringList(),
                       config.value(QStringLiteral("values")).toStringList());
    if (config.contains(QStringLiteral("default")))
      editor->setCurrentText(config.value(QStringLiteral("default")).toString());
    return editor;
  }
  static QVariant value(const Editor* editor) {
    // Only leading digits followed by a colon count as a number: " 12 : High" gives "12", while
    // "12 High" and "High: 12" come back whole. The result is a text in either case, never an
    // integer. The pattern is static so that it is compiled once and not at each read.
    static const QRegularExpression numbered(QStringLiteral("^\\s*(\\d+)\\s*:.*"));
    const QString text = editor->currentText();
    const QRegularExpressionMatch match = numbered.match(text);
    return match.hasMatch() ? match.captured(1) : text;
  }
  // The shown entry: currentText() would give a value where an entry is meant.
  static void copy(Editor* destination, const Editor* source) {
    destination->setCurrentText(source->comboBox()->currentText());
  }
  static bool write(Editor* editor, const QString& text, bool present) {
    // currentText() is compared here, not the shown entry, so a text that already equals the
    // current value is no change.
    if (editor->currentText() == text) return false;
    // A text that selects nothing still counts as a change.
    return writeQuietly(editor, true, [editor, &text, present] {
      if (text.isEmpty()) {
        editor->setCurrentIndex(0);
        return;
      }
      if (present) {
        // Exact entry texts are tried before positions. In a list holding an entry "10", the text
        // "10" selects that entry wherever it stands, and not the eleventh one.
        for (int index = 0; index < editor->count(); ++index) {
          if (editor->itemText(index) == text) {
            editor->setCurrentIndex(index);
            return;
          }
        }
      } else {
        editor->setCurrentText(QString());
      }
      static const QRegularExpression digits(QStringLiteral("^(\\d+)$"));
      // Anything but plain digits ends here without a position being tried, so "-1" or "1: High"
      // can select only by exact text.
      if (!digits.match(text).hasMatch()) return;
      const int index = text.toInt();  // 0 beyond the int range
      // The number is a position counted from 0: with the entries "0: Low" and "1: High", the text
      // "1" matches neither entry exactly and selects the second. A position past the end leaves
      // the selection alone.
      if (index < editor->count()) editor->setCurrentIndex(index);
    });
  }
  // New entries drop the value list.
  static void configure(Editor* editor, const QString& key, const QVariant& value) {
    if (key != QLatin1String("items")) return;
    // Clearing first makes the new list replace the old entries; adding alone would append to
    // them.
    editor->clear();
    editor->addItems(value.toStringList());
  }
};

// Local date-time editors; the text form is "yyyy/MM/dd hh:mm".
struct DateTimeEditor {
  using Editor = DateTimeWidget;
  static constexpr const char* name = "DateTimeWidgetFactory";
  static constexpr auto changed = &DateTimeWidget::dateTimeChanged;

  // The one pattern serves both value() and write(), so a text read from an editor can be written
  // back. It stops at minutes: 14:30:45 is read as 14:30.
  static QString form() { return QStringLiteral("yyyy/MM/dd hh:mm"); }
  static Editor* create(const ArgumentPointer& argument, QWidget* parent) {
    auto* editor = new DateTimeWidget(parent);
    editor->associateArgument(argument);
    const QVariantMap& config = argument->config();
    // The default is read in Qt's text date format, not in form(): it looks like "Tue Mar 5
    // 14:30:00 2024", which value() then gives as "2024/03/05 14:30".
    if (config.contains(QStringLiteral("default")))
      editor->setDateTime(
          QDateTime::fromString(config.value(QStringLiteral("default")).toString(), Qt::TextDate));
    return editor;
  }
  static QVariant value(const Editor* editor) { return editor->dateTime().toString(form()); }
  static void copy(Editor* destination, const Editor* source) {
    // The date-time itself is handed over, so a linked editor is not cut to whole minutes as it
    // would be by going through the text form.
    destination->setDateTime(source->dateTime());
  }
  // Always a change: a text that does not parse leaves the editor as it is.
  static bool write(Editor* editor, const QString& text, bool) {
    // An empty text is given its own branch because it would not parse; it sets the time that
    // soon() returns.
    return writeQuietly(editor, true, [editor, &text] {
      editor->setDateTime(text.isEmpty() ? DateTimeWidget::soon()
                                         : QDateTime::fromString(text, form()));
    });
  }
};

// Multi-line texts; the value writes line breaks as backslash-n.
struct MultiLineEditor {
  using Editor = TextWidget;
  static constexpr const char* name = "TextWidgetFactory";
  static constexpr auto changed = &TextWidget::textChanged;
  // The label is aligned with the first line, since this editor expands vertically and a centred
  // label would drift down beside it.
  static constexpr Qt::Alignment labelAlignment = Qt::AlignTop;

  static Editor* create(const ArgumentPointer& argument, QWidget* parent) {
    auto* editor = new TextWidget(parent, true);
    editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    editor->associateArgument(argument);
    if (argument->config().contains(QStringLiteral("default")))
      editor->setPlainText(argument->config().value(QStringLiteral("default")).toString());
    return editor;
  }
  static QVariant value(const Editor* editor) {
    // toPlainText() returns a copy, so the replacement leaves the editor's content alone. Two
    // lines "a" and "b" become one line of four characters: a, backslash, n, b.
    return editor->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  }
  static void copy(Editor* destination, const Editor* source) {
    // The plain text is copied without the escaping that value() applies, so line breaks stay line
    // breaks in the linked editor.
    destination->setPlainText(source->toPlainText());
  }
  static bool write(Editor* editor, const QString& text, bool present) {
    return writeQuietly(editor, editor->toPlainText() != text, [editor, &text, present] {
      editor->setPlainText(present ? text : QString());
    });
  }
};

// What the editors whose value is the text of one line share: LineEditor has text(), setText()
// and the signal textChanged.
template <typename LineEditor>
struct OneLineEditor {
  using Editor = LineEditor;
  static constexpr auto changed = &LineEditor::textChanged;

  static QVariant value(const Editor* editor) { return editor->text(); }
  static void copy(Editor* destination, const Editor* source) {
    destination->setText(source->text());
  }
  static bool write(Editor* editor, const QString& text, bool present) {
    // The present flag only picks what is written once the texts differ: the text itself or an
    // empty line.
    return writeQuietly(editor, editor->text() != text,
                        [editor, &text, present] { editor->setText(present ? text : QString()); });
  }
  // A description whose editor needs more than a parent, or other settings, declares its own
  // create(), which hides this one; it may still call prepare() for the common part.
  static Editor* create(const ArgumentPointer& argument, QWidget* parent) {
    return prepare(new LineEditor(parent), argument);
  }
  // The editor's size, its argument, and the keys "default", then "value" (which wins), then
  // "editable".
  static Editor* prepare(Editor* editor, const ArgumentPointer& argument) {
    editor->setMinimumWidth(250);
    editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    editor->associateArgument(argument);
    const QVariantMap& config = argument->config();
    if (config.contains(QStringLiteral("default")))
      editor->setText(config.value(QStringLiteral("default")).toString());
    if (config.contains(QStringLiteral("value")))
      editor->setText(config.value(QStringLiteral("value")).toString());
    if (config.contains(QStringLiteral("editable")))
      editor->setEnabled(config.value(QStringLiteral("editable")).toBool());
    return editor;
  }
};

struct SingleLineEditor : OneLineEditor<StringWidget> {
  static constexpr const char* name = "StringWidgetFactory";
};

struct RequirementsEditor : OneLineEditor<RequirementsWidget> {
  static constexpr const char* name = "RequirementsWidgetFactory";
  static constexpr Qt::Alignment labelAlignment = Qt::AlignTop;
};

struct ReservationsEditor : OneLineEditor<ReservationsWidget> {
  static constexpr const char* name = "ReservationsWidgetFactory";
  static constexpr Qt::Alignment labelAlignment = Qt::AlignTop;
};

// Values chosen out of those the argument's selector returns; several unless "opttype" is
// "radio".
struct SelectorEditor : OneLineEditor<SelectorStringWidget> {
  static constexpr const char* name = "SelectorStringWidgetFactory";
  static constexpr Qt::Alignment labelAlignment = Qt::AlignTop;
  static Editor* create(const ArgumentPointer& argument, QWidget* parent) {
    // This editor's constructor also needs the selector and its separator, so the inherited
    // create() cannot build it; prepare() still applies the shared keys.
    auto* editor = prepare(
        new SelectorStringWidget(argument->selector(), argument->selectorSeparator(), parent),
        argument);
    const QVariantMap& keys = argument->config();
    // Both iterators must come from the single map held in keys, and the end test must stand first
    // because an end iterator may not be dereferenced. The comparison is exact, so "Radio" still
    // allows several values.
    const auto type = keys.constFind(QStringLiteral("opttype"));
    editor->setMultiSelect(type == keys.constEnd() || type->toString() != QStringLiteral("radio"));
    // A missing selector is reported but not refused: the editor is returned all the same, with
    // its text from the configuration.
    if (argument->selector().isNull())
      KILN_LOG(config::constants::logLevelWarning,
               QStringLiteral("The argument '%1' names no selector: its choices cannot be shown")
                   .arg(argument->name()));
    return editor;
  }
};

// Dependency editors. The editor is left unassociated with its argument, and a write never
// brings its page forward.
struct DependencyEditor : OneLineEditor<DependencyWidget> {
  static constexpr const char* name = "DependencyWidgetFactory";
  // prepare() is bypassed because it would associate the argument. The keys "value" and "editable"
  // therefore have no effect here, and no minimum width is set.
  static Editor* create(const ArgumentPointer& argument, QWidget* parent) {
    auto* editor = new DependencyWidget(parent);
    if (argument->config().contains(QStringLiteral("default")))
      editor->setText(argument->config().value(QStringLiteral("default")).toString());
    editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return editor;
  }
  static bool write(Editor* editor, const QString& text, bool present) {
    if (editor->text() == text) return false;
    // The blocker is used directly because writeQuietly() would also switch the stack to this
    // editor's page.
    const QSignalBlocker blocker(editor);
    editor->setText(present ? text : QString());
    return true;
  }
};

// Choice lists: the value is the selected items; a text selects the items it names between
// commas.
struct ChoiceListEditor {
  using Editor = ListWidget;
  static constexpr const char* name = "ListWidgetFactory";
  static constexpr auto changed = &ListWidget::selectionChanged;
  static constexpr Qt::Alignment labelAlignment = Qt::AlignTop;

  static Editor* create(const ArgumentPointer& argument, QWidget* parent) {
    auto* editor = new ListWidget(parent, false);
    editor->associateArgument(argument);
    const QVariantMap& config = argument->config();
    // toStringList() also reads a single text as a list of that one text.
    if (config.contains(QStringLiteral("items")))
      editor->addItems(config.value(QStringLiteral("items")).toStringList());
    // The entries are added before the default, since the default names entries to select.
    if (config.contains(QStringLiteral("default")))
      editor->setSelection(config.value(QStringLiteral("default")).toStringList());
    editor->setMultiSelect(config.value(QStringLiteral("multi_select"), true).toBool());
    return editor;
  }
  static QVariant value(const Editor* editor) { return editor->selection(); }
  static void copy(Editor* destination, const Editor* source) {
    destination->setSelection(source->selection());
  }
  static bool write(Editor* editor, const QString& text, bool present) {
    static const QRegularExpression comma(QStringLiteral("\\s*,\\s*"));
    // Blanks around a comma go with it, so "a , b" gives "a" and "b"; blanks at the two ends of
    // the whole text stay. An empty text gives one empty name, not an empty list.
    const QList<QString> names = text.split(comma);
    // The lists are compared in order: with "a" and "b" reported as selected, the text "b,a"
    // counts as a change.
    return writeQuietly(editor, editor->selection() != names, [editor, &names, present] {
      editor->setSelection(present ? names : QList<QString>());
    });
  }
  static void prepareLink(Editor* to, const Editor* from) {
    // The factory calls this before it writes the argument's value into the second editor, so that
    // the selection mode is already right when several items arrive.
    to->setMultiSelect(from->multiSelect());
  }
  // Joined, so that the argument's editor selects every item selected here.
  static QString linkedText(const Editor* editor, const plugin::Argument&) {
    // The comma matches the separator write() splits at. The default route through
    // QVariant::toString() would not do, as it gives an empty text for a list of several items.
    return editor->selection().join(QLatin1Char(','));
  }
};

// Key and value tables; the argument's text is a dict literal.
struct KeyValueTableEditor {
  using Editor = TableWidget;
  static constexpr const char* name = "TableWidgetFactory";
  static constexpr auto changed = &TableWidget::valueChanged;
  static constexpr Qt::Alignment labelAlignment = Qt::AlignTop;

  static Editor* create(const ArgumentPointer& argument, QWidget* parent) {
    // Owned here until its dimensions are known to be sound: a refused argument leaves nothing.
    auto editor = std::make_unique<TableWidget>(parent);
    editor->associateArgument(argument);
    const QVariantMap& config = argument->config();
    const auto dimensions = config.constFind(QStringLiteral("dimensions"));
    if (dimensions != config.constEnd()) {
      // The type is tested apart from the size because toList() turns a value of another type into
      // an empty list, which would then be reported as a list of the wrong size.
      const int type = dimensions->typeId();
      EBZ_ASSERT(
          type == QMetaType::QVariantList || type == QMetaType::QStringList,
          QStringLiteral("'dimensions' parameter in '%1' must be a list").arg(argument->name()));
      const QVariantList sizes = dimensions->toList();
      EBZ_ASSERT(sizes.size() == 2,
                 QStringLiteral("'dimensions' parameter in '%1' must be a list of size 2")
                     .arg(argument->name()));
      editor->setDimensions(sizes.at(0).toInt(), sizes.at(1).toInt());
    } else {
      // Without the key the table starts at 0 by 2, in line with the two-field rows that value()
      // reads and rowsOf() builds.
      editor->setDimensions(0, 2);
    }
    if (config.contains(QStringLiteral("default")))
      editor->setAsVariantMap(config.value(QStringLiteral("default")).toMap());
    return editor.release();
  }
  static QVariant value(const Editor* editor) {
    QVariantMap map;
    for (const QList<QString>& row : editor->value()) {
      // Rows with fewer than two fields are skipped and fields after the second are left out. A
      // repeated key keeps its last value, and the map sorts by key: the rows (b, 1), (a, 2), (b,
      // 3) give a = 2, b = 3.
      if (row.size() >= 2) map.insert(row.at(0), row.at(1));
    }
    return map;
  }
  static void copy(Editor* destination, const Editor* source) { syncTables(source, destination); }
  static bool write(Editor* editor, const QString& text, bool) {
    // A text that shows no dict yields no rows, so writing it empties the table instead of being
    // refused. Row order counts in the comparison below: a table listing b before a differs from
    // the same dict, whose rows come sorted.
    const type::Table rows = rowsOf(text);
    // Reporting a change lets the argument pass the text on to a linked table.
    if (editor->tableWidget()->columnCount() == 2 && editor->value() == rows) return false;
    const QSignalBlocker blocker(editor);
    editor->setValue(rows);
    return true;
  }
  // The argument's own text form escapes what the table holds, so it reads back exactly.
  static QString linkedText(const Editor* editor, const plugin::Argument& argument) {
    return argument.stringValue(value(editor));
  }

  // The rows a dict literal shows, in key order; an empty text, a literal of another kind or a
  // text that is no literal at all give none.
  static type::Table rowsOf(const QString& text) {
    type::Table rows;
    if (text.isEmpty()) return rows;
    // Read, never run: the text comes from plug-in files and users.
    const std::optional<QVariant> literal = util::LiteralReader::read(text);
    // The literal must be checked for presence before its type is read. A list or a number is a
    // valid literal but has no keys, so it ends here as well.
    if (!literal || literal->typeId() != QMetaType::QVariantMap) return rows;
    const QVariantMap map = literal->toMap();
    rows.reserve(map.size());
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
      rows.append({entry.key(), util::LiteralReader::text(entry.value())});
    return rows;
  }
};

// File-system paths: directories, or files in file mode; the "combo" types show a drop-down of
// prepared paths.
struct FileSystemPathEditor {
  using Editor = FileSystemBrowseWidget;
  static constexpr const char* name = "PathWidgetFactory";
  static constexpr auto changed = &FileSystemBrowseWidget::textChanged;

  // This is the one setting that a description carries in itself. It makes create() a non-static
  // member, and the factory keeps its own copy of the description, one for directories and one for
  // files.
  bool fileMode = false;

  Editor* create(const ArgumentPointer& argument, QWidget* parent) const {
    auto* editor = new FileSystemBrowseWidget(parent);
    editor->associateArgument(argument);
    if (fileMode) editor->forceFileMode(true);
    const QVariantMap& config = argument->config();
    if (config.contains(QStringLiteral("label")))
      editor->setButtonText(config.value(QStringLiteral("label")).toString());
    if (config.contains(QStringLiteral("default")))
      editor->setPath(config.value(QStringLiteral("default")).toString());
    const bool items = config.contains(QStringLiteral("items"));
    // Either sign is enough: a "combo_path" argument without "items" gets the drop-down, and so
    // does a plain "path" argument that has them.
    editor->setMultiPath(argument->type().startsWith(QLatin1String("combo")) || items);
    // The prepared paths go in after the multi-path mode is set, and after the default, as a list
    // and not as a single path.
    if (items) editor->setPath(config.value(QStringLiteral("items")).toStringList());
    if (config.contains(QStringLiteral("use_native_separators")))
      editor->setUseNativeSeparators(
          config.value(QStringLiteral("use_native_separators")).toBool());
    if (config.contains(QStringLiteral("build_path")))
      editor->setBuildPath(config.value(QStringLiteral("build_path")).toBool());
    editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return editor;
  }
  // The value is the whole path object wrapped in a QVariant, not a text; shown() is what the
  // text-based hooks use instead.
  static QVariant value(const Editor* editor) { return QVariant::fromValue(editor->path()); }
  static QString shown(const Editor* editor) { return editor->path().path(0); }
  static void copy(Editor* destination, const Editor* source) {
    // Only the path on display is passed on; the source's list of prepared paths is not.
    destination->setPath(shown(source));
  }
  static bool write(Editor* editor, const QString& text, bool present) {
    return writeQuietly(editor, shown(editor) != text,
                        [editor, &text, present] { editor->setPath(present ? text : QString()); });
  }
  static void configure(Editor* editor, const QString& key, const QVariant& value) {
    // Only the paths are replaced; the choice between a single field and a drop-down stays as
    // create() made it.
    if (key == QLatin1String("items")) editor->setPath(value.toStringList());
  }
  static QString linkedText(const Editor* editor, const plugin::Argument&) { return shown(editor); }
};

// The type is deduced when a description object is passed, as for the two path factories, and
// named explicitly when the default-constructed description will do.
template <typename Description>
std::shared_ptr<IWidgetFactory> factoryOf(Description description = {}) {
  return exception::makeShared<EditorFactory<Description>>(std::move(description));
}

}  // namespace

// Each call builds a new table with new factory objects, so two calls share nothing.
QMap<QString, std::shared_ptr<IWidgetFactory>> editorFactories() {
  namespace c = config::constants;
  QMap<QString, std::shared_ptr<IWidgetFactory>> table;
  // Names sharing an editor share one factory object.
  const auto add = [&table](const std::shared_ptr<IWidgetFactory>& factory,
                            const QStringList& names) {
    // Inserting replaces an earlier entry of the same name, so a type name listed twice would end
    // up with the factory added last.
    for (const QString& name : names) table.insert(name, factory);
  };
  add(factoryOf<CheckBoxEditor>(),
      {c::stringTypeBool, c::stringTypeBoolean, QStringLiteral("flag")});
  add(factoryOf<IntegerEditor>(), {c::stringTypeInt});
  add(factoryOf<RealEditor>(), {c::stringTypeFloat});
  add(factoryOf<ChoiceEditor>(), {QStringLiteral("combo")});
  add(factoryOf<DateTimeEditor>(), {QStringLiteral("datetime")});
  add(factoryOf<MultiLineEditor>(), {c::stringTypeText});
  add(factoryOf<SingleLineEditor>(), {c::stringTypeString, QStringLiteral("name")});
  add(factoryOf<RequirementsEditor>(), {QStringLiteral("requirements")});
  add(factoryOf<ReservationsEditor>(), {QStringLiteral("reservations")});
  add(factoryOf<SelectorEditor>(), {QStringLiteral("selectorString")});
  add(factoryOf<DependencyEditor>(), {QStringLiteral("dependency")});
  add(factoryOf<ChoiceListEditor>(), {QStringLiteral("list")});
  add(factoryOf<KeyValueTableEditor>(), {c::stringTypeTable});
  // One factory can serve both names because create() looks at the argument's own type to tell
  // "combo_path" from "path".
  add(factoryOf(FileSystemPathEditor{false}),
      {QStringLiteral("path"), QStringLiteral("combo_path")});
  add(factoryOf(FileSystemPathEditor{true}),
      {QStringLiteral("filename"), QStringLiteral("combo_file")});
  return table;
}

}  // namespace ui::widget
