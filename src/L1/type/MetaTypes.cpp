/*
 * Makes the record and value types known to Qt's meta-type system in one place. A new type that is
 * to cross threads in queued signals or be looked up by name belongs in this list too.
 */
#include "type/MetaTypes.h"

#include <QMetaType>

#include "type/KilnCallback.h"
#include "type/KilnItemData.h"
#include "type/KilnJob.h"
#include "type/KilnPackage.h"
#include "type/KilnStatusTally.h"
#include "type/KilnSubJob.h"
#include "type/KilnWork.h"
#include "type/KilnWorker.h"
#include "type/Path.h"
#include "type/UpdateDetail.h"
#include "type/ValueTypes.h"

namespace type {

void registerMetaTypes() {
  qRegisterMetaType<KilnJob>();
  qRegisterMetaType<KilnWorker>();
  qRegisterMetaType<KilnWork>();
  qRegisterMetaType<KilnSubJob>();
  qRegisterMetaType<KilnCallback>();
  qRegisterMetaType<KilnPackage>();
  qRegisterMetaType<KilnStatusTally>();
  qRegisterMetaType<KilnItemData>();
  qRegisterMetaType<KilnItemModelData>();
  // KilnItemModelData is an alias of a QMap, so the type's own name is that of the map; this adds
  // the alias as a name that look-ups can find.
  qRegisterMetaType<KilnItemModelData>("type::KilnItemModelData");
  qRegisterMetaType<UpdateDetail>();
  qRegisterMetaType<Path>();
  qRegisterMetaType<ChoiceValue>();
  qRegisterMetaType<StringMap>();
  qRegisterMetaType<QVariantMapMap>();
  qRegisterMetaType<Table>();
}

}  // namespace type
