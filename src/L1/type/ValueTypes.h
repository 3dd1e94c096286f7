#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <utility>

// Setting and argument values besides Qt's own. Their meta-type names are the ones Qt gives
// them ("std::pair<QStringList,QString>", "QList<std::pair<QString,QString>>",
// "QMap<QString,QMap<QString,QVariant>>", "QList<QList<QString>>").

// The choices (first) and the current choice (second).
using ChoiceValue = std::pair<QStringList, QString>;
// Ordered text pairs.
using StringMap = QList<std::pair<QString, QString>>;
// Maps of values by name; stored as the Base64 of its data-stream form.
using QVariantMapMap = QMap<QString, QVariantMap>;

namespace type {

// Rows of texts.
using Table = QList<QList<QString>>;

}  // namespace type
