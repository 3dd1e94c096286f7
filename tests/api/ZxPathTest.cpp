/*
 * Checks how path texts are classified, joined, shortened, split, compared and stripped, mostly
 * through tables of inputs and results. The type is worked out from the text alone and decides
 * whether a path counts as absolute. Splitting, matching and stripping work on components and
 * accept both separators, while joining and shortening look only at the forward slash.
 */
#include <gtest/gtest.h>

#include "ZxPath.h"
#include "ZxStringList.h"

namespace {

std::string S(const ZxString& s) {
  return std::string(s.value(), s.length());
}

std::vector<std::string> parts(const ZxStringList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.length(); ++i) out.push_back(S(*l.get(i)));
  return out;
}

}  // namespace

// The static function and the constructor must agree on each text. A single letter, a colon and a
// separator make a drive path, but "C:x" has no separator and reads as a host. In "a/b:c" a slash
// comes before the colon, so it is no host either.
TEST(ZxPath, ClassifiesEachForm) {
  struct Case {
    const char* text;
    int type;
    const char* name;
  } cases[] = {
      {"", ZxPath::kUnknown, "unknown"},
      {"\\\\server\\share", ZxPath::kUnc, "unc"},
      {"\\\\", ZxPath::kDos, "dos"},  // two backslashes alone are not a share
      {"C:\\dir", ZxPath::kDos, "dos"},
      {"C:/dir", ZxPath::kDos, "dos"},
      {"a\\b", ZxPath::kDos, "dos"},
      {"C:x", ZxPath::kNfs, "nfs"},
      {"host:/export", ZxPath::kNfs, "nfs"},
      {"a/b:c", ZxPath::kUnknown, "unknown"},
      {"/usr", ZxPath::kUnix, "unix"},
      {"/", ZxPath::kUnix, "unix"},
      {"ab", ZxPath::kUnknown, "unknown"},
      {"a:", ZxPath::kUnknown, "unknown"},  // two bytes or shorter
      {"plain", ZxPath::kUnknown, "unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ZxPath::analyse(c.text), c.type);
    ZxPath p(c.text);
    EXPECT_EQ(p.pathtype(), c.type);
    EXPECT_EQ(S(p.pathtypestring()), c.name);
  }
}

// The type alone does not settle this: "dir\file" has the same type as "C:\dir" but lacks the
// drive, so it is relative.
TEST(ZxPath, AbsoluteByType) {
  struct Case {
    const char* text;
    bool full;
  } cases[] = {
      {"/usr/bin", true}, {"\\\\srv\\share", true}, {"host:/export", true}, {"C:\\dir", true},
      {"c:/dir", true},   {"dir\\file", false},     {"relative/x", false},  {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ZxPath(c.text).isFullPath(), c.full);
  }
}

TEST(ZxPath, ValueChangesKeepTheType) {
  ZxPath p("/usr");
  // value() gives access to the stored text itself, so assigning through it does not classify the
  // path again. Code that changes a path this way keeps the old type.
  p.value() = "C:\\x";
  EXPECT_EQ(p.pathtype(), ZxPath::kUnix);
  EXPECT_EQ(S(p.value()), "C:\\x");
}

TEST(ZxPath, RootPlacesRelativePathsUnderADirectory) {
  struct Case {
    const char* path;
    const char* dir;
    const char* out;
    int type;
  } cases[] = {
      {"b/c", "/srv", "/srv/b/c", ZxPath::kUnix},
      {"b/c", "/srv/", "/srv/b/c", ZxPath::kUnix},
      {"b/c", "", "/b/c", ZxPath::kUnix},
      {"/abs", "/srv", "/abs", ZxPath::kUnix},
      {"C:\\x", "/srv", "C:\\x", ZxPath::kDos},
      {"x", "C:\\dir", "C:\\dir/x", ZxPath::kDos},  // only "/" counts as a trailing separator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " under " + c.dir);
    ZxPath p(c.path);
    // An absolute path is left alone. Otherwise the directory goes in front, with a slash added
    // unless it already ends in one, and the type follows the result: "x" under "C:\dir" becomes a
    // drive path.
    p.root(c.dir);
    EXPECT_EQ(S(p.value()), c.out);
    EXPECT_EQ(p.pathtype(), c.type);
  }
}

// The result ends in a slash in each case, even when nothing is removed: "/a/" with 0 becomes
// "/a//", and a negative count acts like 0. When the components run out, or the text has no
// forward slash, "/" is left.
TEST(ZxPath, ChompRemovesTrailingComponents) {
  struct Case {
    const char* path;
    int count;
    const char* out;
  } cases[] = {
      {"/a/b/c", 1, "/a/b/"}, {"/a/b/", 1, "/a/"},
      {"/a", 1, "/"},         {"", 1, "/"},
      {"/a", 2, "/"},         {"/a/", 0, "/a//"},
      {"/a/b", -3, "/a/b/"},  {"C:\\dir\\file", 1, "/"},
      {"a//b//", 1, "a/"},    {"/a/b/c", 2, "/a/"},
      {"rel", 1, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " x" + std::to_string(c.count));
    EXPECT_EQ(S(ZxPath::chomp(c.path, c.count)), c.out);
  }
  // The count defaults to 1.
  EXPECT_EQ(S(ZxPath::chomp("/x/y")), "/x/");
}

TEST(ZxPath, SplitKeepsOnlyNamesAndAppends) {
  ZxStringList out;
  out.append(new ZxString("kept"));
  // Both separators split, and the empty pieces between doubled ones are dropped.
  ZxPath::split("//a\\b//c/", out);
  EXPECT_EQ(parts(out), (std::vector<std::string>{"kept", "a", "b", "c"}));
  ZxStringList none;
  ZxPath::split("///", none);
  EXPECT_EQ(none.length(), 0);
}

// Components are compared index by index: "/a/x/c" against "/a/b/c/d" agrees at the first and
// third, giving 2. The order of arguments matters, since a first path with more components than
// the second gives 0.
TEST(ZxPath, MatchCountsEqualComponentsAtTheSamePositions) {
  struct Case {
    const char* a;
    const char* b;
    int n;
  } cases[] = {
      {"/a/x", "/a/b/c", 1},
      {"/a/b", "/a/b/c", 2},
      {"/x/b", "/a/b/c", 1},  // the count goes on past a differing component
      {"/a/x/c", "/a/b/c/d", 2},
      {"/x/y/c", "/a/b/c", 1},
      {"/a/b/c", "/a/b", 0},  // longer than the other
      {"", "/a", 0},
      {"C:\\a\\b", "/a/b", 0},
      {"\\a\\b", "/a/b/c", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(ZxPath::match(c.a, c.b), c.n);
  }
}

TEST(ZxPath, StripRebuildsTheRestWithTheTypesSeparator) {
  ZxPath p("/a/b/c/d");
  // The type passed in selects the separator for the rebuilt rest, whatever the type of the path
  // itself.
  EXPECT_EQ(S(p.strip("/a/b", ZxPath::kUnix)), "/c/d");
  EXPECT_EQ(S(p.strip("/a/b", ZxPath::kDos)), "\\c\\d");
  EXPECT_EQ(S(p.strip("/a/b", ZxPath::kUnc)), "\\c\\d");
  EXPECT_EQ(S(p.strip("/a/b", ZxPath::kNfs)), "/c/d");
  // A number that matches no type gives no separator, so the remaining names run together.
  EXPECT_EQ(S(p.strip("/a/b", 7)), "cd");
  EXPECT_EQ(S(p.strip("/z", ZxPath::kUnix)), "/a/b/c/d");
  // Stripping the whole path leaves an empty text, not a lone separator.
  EXPECT_EQ(S(p.strip("/a/b/c/d", ZxPath::kUnix)), "");
  // Only the leading run is stripped: components that agree past a difference keep their place.
  EXPECT_EQ(S(p.strip("/x/b", ZxPath::kUnix)), "/a/b/c/d");
  EXPECT_EQ(S(p.strip("/a/x/c", ZxPath::kUnix)), "/b/c/d");
}

TEST(ZxPath, NormalizeTurnsBackslashesIntoSlashes) {
  EXPECT_EQ(S(ZxPath::normalize("C:\\a\\b/c")), "C:/a/b/c");
  EXPECT_EQ(S(ZxPath::normalize("")), "");
  EXPECT_EQ(ZxPath().type(), 77);
}
