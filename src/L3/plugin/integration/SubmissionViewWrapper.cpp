#include "plugin/integration/SubmissionViewWrapper.h"

namespace plugin::integration {

SubmissionViewWrapper::SubmissionViewWrapper(const Argument::PageMap& pages,
                                             const PythonQtObjectPtr& context, bool editable)
    : _pages(pages), _context(context), _editable(editable) {}

SubmissionViewWrapper::~SubmissionViewWrapper() = default;

}  // namespace plugin::integration
