#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace plugin::impl {

// The glue between a list's selection and a menu plug-in's Python run: binds `plugin` and the
// context's list variable in the main Python context before the run, names the keyword and
// variable of the calls, and refreshes the models the result asks for. Stateless.
class IMenuPluginContext {
 public:
  virtual ~IMenuPluginContext();

  void generatePythonForContext(const QVariant& selection, const QString& attributeName) const {
    generatePythonForContext_(selection, attributeName);
  }
  void refreshContextObjects(const QMap<QString, QVariant>& result) const {
    refreshContextObjects_(result);
  }
  QString name() const { return name_(); }
  QString contextUIString() const { return contextUIString_(); }

 protected:
  virtual void generatePythonForContext_(const QVariant& selection,
                                         const QString& attributeName) const = 0;
  virtual void refreshContextObjects_(const QMap<QString, QVariant>& result) const = 0;
  virtual QString name_() const = 0;
  virtual QString contextUIString_() const = 0;

  // Calls the function of the shipped module kiln_menu_contexts with the main context's
  // namespace, the attribute name and the values; what it raises is printed.
  static void bind(const char* function, const QString& attributeName, const QVariantList& values);
  // The two numbers of a "job id:item id" text; false, with a WARNING, when either is not one.
  static bool idPair(const QString& element, int& jobId, int& itemId);
};

}  // namespace plugin::impl
