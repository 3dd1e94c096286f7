/*
 * Reads the event names in dependency and trigger texts. Both public functions run the same word
 * scan, which passes job, instance and work events to a callback in the order of the text: one
 * turns them into Awaited records, the other gathers distinct labels and writes a new dependency
 * text. No state is kept between calls.
 */
#include "FarmDependency.h"

#include <algorithm>
#include <sstream>

#include "FarmText.h"
#include "ZxEvent.h"

namespace farmsim {

namespace {

// The job, instance and work events among the words, parsed.
template <class Visit>
void eachEvent(const std::string& text, Visit visit) {
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (word == "and" || !ZxEvent::isvalid(ZxString(word.c_str()))) continue;
    const ZxEvent event{ZxString(word.c_str())};
    const int category = event.category();
    if (category != ZxEvent::kJob && category != ZxEvent::kSubjob && category != ZxEvent::kWork)
      continue;
    visit(event);
  }
}

}  // namespace

std::vector<Awaited> parseDependency(const std::string& text) {
  std::vector<Awaited> out;
  eachEvent(text, [&out](const ZxEvent& event) {
    Awaited a;
    a.label = str(event.label());
    switch (event.category()) {
      case ZxEvent::kSubjob:
        a.kind = Awaited::Kind::kInstance;
        a.instance = event.subid();
        break;
      case ZxEvent::kWork:
        a.kind = Awaited::Kind::kWork;
        a.work = str(event.workid());
        break;
      default:
        a.kind = Awaited::Kind::kJob;
        break;
    }
    out.push_back(std::move(a));
  });
  return out;
}

std::string dependencyOfTriggers(const std::string& triggers) {
  std::vector<std::string> jobs;
  // Labels are compared as text and keep the place of their first mention: events for a, b and a
  // again give "done-job-a and done-job-b". A list without a usable label gives an empty text.
  eachEvent(triggers, [&jobs](const ZxEvent& event) {
    const std::string label = str(event.label());
    if (!label.empty() && label != "self" &&
        std::find(jobs.begin(), jobs.end(), label) == jobs.end())
      jobs.push_back(label);
  });
  std::string text;
  for (const std::string& label : jobs)
    text += (text.empty() ? "" : " and ") + ("done-job-" + label);
  return text;
}

}  // namespace farmsim
