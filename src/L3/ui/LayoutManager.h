#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

#include "type/NonCopyable.h"

namespace ui {

class KilnUIMainWindow;

// The named arrangements of the main window: the "Built-in" ones shipped as resources and the
// "User" ones the login user saved, in the central preference store when central preferences are
// on, else as ".geo"/".sta" file pairs in the "Layouts" folder of the desktop. Each layout is its
// geometry bytes and the window's layout bytes. GUI thread only.
class LayoutManager : public type::NonCopyable {
 public:
  static std::shared_ptr<LayoutManager> me();
  // Drops the instance; the next call reads the folders and the store again.
  static void release();

  // In ascending case-sensitive order; an unknown context is a failed assertion.
  static QStringList layoutNames(const QString& context);
  // Hands the layout's bytes to the window; its size and position stay.
  static void applyLayout(KilnUIMainWindow* window, const QString& context, const QString& name);
  // Saves the window's arrangement as the user layout of that name, replacing one of the name.
  static void saveCurrentLayout(const KilnUIMainWindow* window, const QString& name);
  static void updateUserLayouts();

  // Where user layouts lie without central preferences.
  static QString desktopFolder();
  // Whether a typed name can name a file pair in that folder: not blank, no separator, not "."
  // or "..", so nothing is written outside it.
  static bool isUsableName(const QString& name);

  // The stored list (geometry, layout bytes), empty when the context or name is unknown.
  QList<QByteArray> layout(const QString& context, const QString& name) const;

 private:
  LayoutManager();
  void addLayoutsFromDirectory(const QString& context, const QString& folder);
  void updateUserLayouts_();
  void addLayout_(const QString& context, const QString& name, const QByteArray& geometry,
                  const QByteArray& state);

  QMap<QString, QMap<QString, QList<QByteArray>>> _layouts;
  QString _user;
};

}  // namespace ui
