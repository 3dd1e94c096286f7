#include "model/FrameItem.h"

namespace model {

FrameItem::FrameItem(const QList<QVariant>& values, const QString& name, const QString& imagePath,
                     int jobId, const std::shared_ptr<FrameItem>& parent)
    : KilnModelItem(values, parent), _name(name), _imagePath(imagePath), _jobId(jobId) {}

}  // namespace model
