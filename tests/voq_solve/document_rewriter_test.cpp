// The rewriter of documents (document_rewriter.h) on documents written to
// hold what each writing must respect: comments, continuation lines and ";"
// as the reader takes them, units comments kept with their statement,
// substance names, labels, units and tables of calls left alone, loop and
// SUM indices, INTEGRAL variables and limits, values a loop bound needs
// when the text is read, complex parts, and names a routine of the writing
// would capture. Each expected text is the equivalent writing worked out
// by hand.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document_reader.h"
#include "document_rewriter.h"
#include "document_sizes.h"
#include "document_writings.h"

namespace voq::document_rewriter_test {
namespace {

using namespace voq::testing;

struct TRewriteCase {
  const char* what;
  const char* document;
  TWriting writing;
  std::vector<std::string> printed;  // what the document's solution lists
  const char* expected;              // the writing, or "" when it is not formed
};

const TRewriteCase kRewrites[] = {
    {"statements as the reader splits them: ';' before comments, '&' with blanks after it, comments over lines",
     "\"a comment over\ntwo lines\"\nx = 1; y = x + 2 {[m]}\nz = x + &  \n  y {a {nested} comment}\n",
     TWriting::kAsRead,
     {},
     "x = 1\ny = x + 2 {[m]}\nz = x +   y\n"},
    {"a literal given to an expression read from an assignment; a variable's own given value stays",
     "a = 3\nx^2 + a = 2\n",
     TWriting::kGivenAssigned,
     {},
     "a = 3\nrw_g1 = 2\nx^2 + a = rw_g1\n"},
    {"given values through a FUNCTION above the equations, but not a loop's bound, needed when the text is read",
     "$UNITSYSTEM RADIAN\nn = 2\nDUPLICATE i=1,n\n  x[i] = c*i\nEND\nc = 3 {[m]}\n",
     TWriting::kGivenFunction,
     {},
     "$UNITSYSTEM RADIAN\nFUNCTION rw_given(rw_a)\nrw_given := rw_a\nEND\nn = 2\nDUPLICATE i=1,n\nx[i] = c*i\nEND\n"
     "c = rw_given(3) {[m]}\n"},
    {"a CALL's output in complex mode is a real part: the given value's imaginary part is 0",
     "$COMPLEX ON\nR = 5\nZ = R + 2*i\n",
     TWriting::kGivenProcedure,
     {},
     "$COMPLEX ON\nPROCEDURE rw_given(rw_a : rw_b)\nrw_b := rw_a\nEND\nCALL rw_given(5 : R)\nZ = R + 2*i\nR_i = 0\n"},
    {"the prefix of the writing's names avoids those of the document",
     "rw_x = 2\ny = 2*rw_x\n",
     TWriting::kGivenSubprogram,
     {},
     "SUBPROGRAM rw1_given(rw1_a : rw1_b)\nrw1_b = rw1_a\nEND\nCALL rw1_given(2 : rw_x)\ny = 2*rw_x\n"},
    {"the integrand named, its variable and limits left; a property call's arguments stay whole",
     "y = 1 + INTEGRAL(-0.1*y, t, 0, 160)\nh = Enthalpy(Steam, T=(T1 + 5), P=100)\nq = (h - 2)*exp(-y)\n",
     TWriting::kNamed,
     {},
     "rw_n1 = -0.1*y\ny = 1 + INTEGRAL(rw_n1, t, 0, 160)\nh = Enthalpy(Steam, T=(T1 + 5), P=100)\nrw_n2 = h - 2\n"
     "rw_n3 = -y\nq = rw_n2*exp(rw_n3)\n"},
    {"an intermediate variable written where it is read, also as a property call's value",
     "dTdt = -0.1*T\nT = 300 + INTEGRAL(dTdt, t, 0, 10)\nh = Enthalpy(Air, T=T)\n",
     TWriting::kInlined,
     {},
     "T = 300 + INTEGRAL((-0.1*T), t, 0, 10)\nh = Enthalpy(Air, T=T)\n"},
    {"every equation scaled but a complex part's and a string's",
     "$COMPLEX ON\nZ = 1/(i*C)\nX_r = abs(Z)\nX_r = 0.5\nC_i = 0\n",
     TWriting::kEquationsHuge,
     {},
     "$COMPLEX ON\n1E20*(Z) = 1E20*(1/(i*C))\nX_r = abs(Z)\nX_r = 0.5\nC_i = 0\n"},
    {"quantities scaled: a loop's bound, a SUM's index and limit, an INTEGRAL's variable and limits keep theirs",
     "n = 3\nDUPLICATE j=1,n\n  x[j] = j*a\nEND\ns = SUM(x[k], k=1,n)\na = 2\nq = INTEGRAL(a*t, t, 0, 1)\n",
     TWriting::kQuantitiesHuge,
     {"a", "n", "q", "s", "t", "x[1]", "x[2]", "x[3]"},
     "n = 3\nDUPLICATE j=1,n\nx[j] = 1E12*(j*(a/1E12))\nEND\ns = 1E12*(SUM((x[k]/1E12), k=1,n))\na = 1E12*(2)\n"
     "q = 1E12*(INTEGRAL((a/1E12)*t, t, 0, 1))\n"},
    {"units stop the scaling of quantities", "x = 2 {[m]}\ny = 3*x\n", TWriting::kQuantitiesTiny, {}, ""},
    {"reversed, with the statement that sets a loop's bound kept first",
     "a = 1\nm = 2\nDUPLICATE i=1,m\n  x[i] = a\nEND\nb = a + 1\n",
     TWriting::kReversed,
     {},
     "m = 2\nb = a + 1\nDUPLICATE i=1,m\nx[i] = a\nEND\na = 1\n"},
    {"inside a DUPLICATE of one: scalars become elements, arrays and a CONVERTTEMP's units stay",
     "T1 = 120\nT_C = CONVERTTEMP(K, C, T1)\nCALL P(T1 : w)\nq[1] = w\n",
     TWriting::kDuplicateOfOne,
     {},
     "DUPLICATE rw_k=1,1\nT1[rw_k] = 120\nT_C[rw_k] = CONVERTTEMP(K, C, T1[rw_k])\nCALL P(T1[rw_k] : w[rw_k])\n"
     "q[1] = w[rw_k]\nEND\n"},
    {"two loops side by side cannot both nest in one",
     "DUPLICATE i=1,2\nx[i] = i\nEND\nDUPLICATE j=1,2\ny[j] = j\nEND\n",
     TWriting::kDuplicateOfOne,
     {},
     ""},
    {"every equation to the left, in a MODULE too; a side of one name or number needs no brackets",
     "MODULE M(a : b)\n  b = 2*a\nEND\nx^2 + c = 2*d\nCALL M(x : d)\nc = 3\n",
     TWriting::kOneSideLeft,
     {},
     "MODULE M(a : b)\nb - (2*a) = 0\nEND\nx^2 + c - (2*d) = 0\nCALL M(x : d)\nc - 3 = 0\n"},
    {"every equation to the right but a complex part's and a string's",
     "$COMPLEX ON\nV_r = 2\nZ = V/(1 + i)\ns$ = 'volts'\n",
     TWriting::kOneSideRight,
     {},
     "$COMPLEX ON\nV_r = 2\n0 = V/(1 + i) - Z\ns$ = 'volts'\n"},
    {"complex values have no arrays to go through", "$COMPLEX ON\nZ = 2\n", TWriting::kGivenElement, {}, ""},
    {"nor table cells", "$COMPLEX ON\nZ = 2\n", TWriting::kGivenColumn, {}, ""},
    {"a document with no given value has none to route", "y = 2*x\nx = y^2 - 1\n", TWriting::kGivenLookup, {}, ""},
    {"an included file keeps its sizes: no size is changed",
     "$INCLUDE parts.txt\ny = 2*x\n",
     TWriting::kSizesDrawn,
     {},
     ""},
};

TEST(DocumentRewriterTest, EachWritingMeansTheSame) {
  for (const TRewriteCase& r : kRewrites) {
    TCaseContext context;
    context.name = "rewrite";
    context.calls = CallNamesOf({"Enthalpy"});
    context.printed = r.printed;
    const TWrittenCase w = WriteCase(ReadDocument(r.document), r.writing, context);
    EXPECT_EQ(w.formed ? w.text : "", r.expected) << r.what << (w.formed ? "" : ": not formed, " + w.why);
  }
}

// A one-row table: given values become the cells, the other variables the
// columns a run computes, an element's name quoted for its separator.
TEST(DocumentRewriterTest, TableRowMovesGivenValuesIntoCells) {
  TCaseContext context;
  context.name = "table";
  context.printed = {"a", "y[1,1]", "z"};
  const TWrittenCase w =
      WriteCase(ReadDocument("a = 2.5\ny[1,1] = a^2\nz = y[1,1] + a\n"), TWriting::kTableRow, context);
  ASSERT_TRUE(w.formed) << w.why;
  EXPECT_EQ(w.text, "y[1,1] = a^2\nz = y[1,1] + a\n");
  EXPECT_EQ(w.table, "\"a\",\"y[1,1]\",\"z\"\n2.5,,\n");
}

// Scaled quantities print s times their values; guesses follow them.
TEST(DocumentRewriterTest, ScaledQuantitiesCarryTheirGuesses) {
  TCaseContext context;
  context.name = "guesses";
  context.options = {{"--guess", "x=4"}, {"--limits", "x=0:"}};
  context.printed = {"x", "y"};
  const TWrittenCase w = WriteCase(ReadDocument("x^2 = y\ny = 9\n"), TWriting::kQuantitiesTiny, context);
  ASSERT_TRUE(w.formed) << w.why;
  EXPECT_EQ(w.text, "(x*1E12)^2 = (y*1E12)\ny = (9)/1E12\n");
  ASSERT_EQ(w.options.size(), 3u);
  EXPECT_EQ(w.options[0].value, "x=" + NumberText(4e-12L));
  EXPECT_EQ(w.options[1].value, "x=0:");
  EXPECT_EQ(w.options[2].value, "y=" + NumberText(1e-12L));
  EXPECT_EQ(w.scale.at("X"), 1e-12L);
}

// Every given value read through a lookup file's row, an element a
// DUPLICATE of one sets, or a table's input column, in the order of the
// text; a loop's bound stays, since the text needs it when it is read.
TEST(DocumentRewriterTest, GivenValuesGoThroughTablesAndArrays) {
  const char* document = "a = 2.5\nx^2 + a = 1E1\n- 4 = y - x\nn = 2\nDUPLICATE i=1,n\n  z[i] = 3 {[m]}\nEND\n";
  TCaseContext context;
  context.name = "given";
  context.printed = {"a", "n", "x", "y", "z[1]", "z[2]"};
  const TWrittenCase lookup = WriteCase(ReadDocument(document), TWriting::kGivenLookup, context);
  ASSERT_TRUE(lookup.formed) << lookup.why;
  EXPECT_EQ(lookup.text,
            "a = Lookup('rw_g.csv', 1, 1)\nx^2 + a = Lookup('rw_g.csv', 2, 1)\nLookup('rw_g.csv', 3, 1) = y - x\n"
            "n = 2\nDUPLICATE i=1,n\nz[i] = Lookup('rw_g.csv', 4, 1) {[m]}\nEND\n");
  EXPECT_EQ(lookup.files.at("rw_g.csv"), "2.5\n1E1\n-4\n3\n");
  const TWrittenCase element = WriteCase(ReadDocument(document), TWriting::kGivenElement, context);
  ASSERT_TRUE(element.formed) << element.why;
  EXPECT_EQ(element.text,
            "DUPLICATE rw_k=1,1\nrw_g[rw_k] = 2.5\nrw_g[rw_k+1] = 1E1\nrw_g[rw_k+2] = -4\nrw_g[rw_k+3] = 3\nEND\n"
            "a = rw_g[1]\nx^2 + a = rw_g[2]\nrw_g[3] = y - x\nn = 2\nDUPLICATE i=1,n\nz[i] = rw_g[4] {[m]}\nEND\n");
  const TWrittenCase column = WriteCase(ReadDocument(document), TWriting::kGivenColumn, context);
  ASSERT_TRUE(column.formed) << column.why;
  EXPECT_EQ(column.text,
            "a = rw_c1\nx^2 + a = rw_c2\nrw_c3 = y - x\nn = 2\nDUPLICATE i=1,n\nz[i] = rw_c4 {[m]}\nEND\n");
  EXPECT_EQ(column.table,
            "\"a\",\"n\",\"x\",\"y\",\"z[1]\",\"z[2]\",\"rw_c1\",\"rw_c2\",\"rw_c3\",\"rw_c4\"\n,,,,,,2.5,1E1,-4,3\n");
}

// Sizes from a scripted source of powers: k for x, y and z (z's 0 leaves
// it), then m for each equation (the second's 0 leaves it). A reading of x
// before a power keeps its brackets; y, set alone, is set 10^-k times its
// right side. The guess and limits given follow the unknowns; the
// document's start for y, 1, is 100 in the writing.
TEST(DocumentRewriterTest, SizedQuantitiesTakeTheirPowersInOrder) {
  TCaseContext context;
  context.name = "sizes";
  context.options = {{"--guess", "x=4"}, {"--limits", "y=0:100"}};
  context.printed = {"x", "y", "z"};
  const TDocument doc = ReadDocument("x^2 = y\ny = 9\nz = 2*x {[m]}\n");
  const std::vector<int> powers = {3, -2, 0, 5, 0, -1};
  size_t next = 0;
  const TWrittenCase w = SizedQuantities(doc, context, FactsOf(doc, context.calls), [&] { return powers.at(next++); });
  ASSERT_TRUE(w.formed) << w.why;
  EXPECT_EQ(next, powers.size());
  EXPECT_EQ(w.text, "1E5*((x*1E3)^2) = 1E5*(y*1E-2)\ny = (9)*1E2\n1E-1*(z) = 1E-1*(2*x*1E3) {[m]}\n");
  ASSERT_EQ(w.options.size(), 2u);
  EXPECT_EQ(w.options[0].value, "x=" + NumberText(4 * 1e-3L));
  EXPECT_EQ(w.options[1].value, "y=0:10000");
  ASSERT_EQ(w.sameStart.size(), 3u);
  EXPECT_EQ(w.sameStart[2].value, "y=100");
  EXPECT_EQ(w.scale, (std::map<std::string, long double>{{"X", 1e-3L}, {"Y", 1e2L}}));
}

// An equation multiplied through whose side is the number 0 keeps it, as a
// user writes 1E7*f = 0.
TEST(DocumentRewriterTest, SizedEquationsKeepAZeroSide) {
  TCaseContext context;
  context.name = "zero";
  const TDocument doc = ReadDocument("x^2 - 2 = 0\n0 = y - x\n");
  const std::vector<int> powers = {0, 0, 7, -300};
  size_t next = 0;
  const TWrittenCase w = SizedQuantities(doc, context, FactsOf(doc, context.calls), [&] { return powers.at(next++); });
  ASSERT_TRUE(w.formed) << w.why;
  EXPECT_EQ(w.text, "1E7*(x^2 - 2) = 0\n0 = 1E-300*(y - x)\n");
}

// The powers drawn for a case reach both ends of -30..30 (and are only
// -300 and 300 for the extreme writing) over a thousand case names.
TEST(DocumentRewriterTest, DrawnPowersSpanTheirRange) {
  for (const bool extreme : {false, true}) {
    std::set<int> seen;
    for (int n = 0; n < 1000; ++n) {
      std::function<int()> power = DrawnPowers("case" + std::to_string(n), extreme);
      seen.insert(power());
    }
    if (extreme) {
      EXPECT_EQ(seen, (std::set<int>{-300, 300}));
    } else {
      EXPECT_EQ(*seen.begin(), -30);
      EXPECT_EQ(*seen.rbegin(), 30);
      EXPECT_EQ(seen.size(), 61u);
    }
  }
}

// Units with their lengths and masses in others, and how many new units one
// old unit is, by hand: 1 kg/m^3 = 1E3 g / 1E9 mm^3; 1 W/m^2 = 1E6 W/km^2.
TEST(DocumentRewriterTest, UnitsChangeTheirLengthsAndMasses) {
  const TUnitChoice mm{"mm", 1e3L}, micron{"micron", 1e6L}, km{"km", 1e-3L}, g{"g", 1e3L}, mg{"mg", 1e6L};
  struct TChange {
    const char* units;
    TUnitChoice length, mass;
    const char* text;
    long double factor;
  };
  const TChange changes[] = {
      {"kg/m^3", mm, g, "g/mm^3", 1e-6L},
      {"J/kg-K", mm, mg, "J/mg-K", 1e-6L},
      {"m^2/s", micron, g, "micron^2/s", 1e12L},
      {"W/m^2-K", km, g, "W/km^2-K", 1e6L},
      {"kg-m/s^2", mm, g, "g-mm/s^2", 1e6L},
      {"m^-1", mm, g, "mm^-1", 1e-3L},
      {"kPa", mm, g, "kPa", 1},
      {"MJ/kmol", km, mg, "MJ/kmol", 1},
  };
  for (const TChange& c : changes) {
    const TUnitsChange change = ChangeUnits(c.units, c.length, c.mass);
    EXPECT_EQ(change.text, c.text) << c.units;
    EXPECT_NEAR(change.factor / c.factor, 1, 1e-15) << c.units;
  }
}

// The document in mm and g, with its unitless n in microns: each factor is
// named once, readings multiply by it, an equation that sets a variable
// alone divides by it, and units comments follow.
TEST(DocumentRewriterTest, OtherUnitsGoThroughNamedConversions) {
  TCaseContext context;
  context.name = "units";
  context.printed = {"L", "m", "n", "rho"};
  context.units = {{"L", "m"}, {"M", "kg"}, {"N", ""}, {"RHO", "kg/m^3"}};
  const TDocument doc = ReadDocument("L = 2 {[m]}\nrho = 1000 {[kg/m^3]}\nm = rho*L^3 {[kg]}\nn = 3*m\n");
  const std::vector<int> picks = {0, 0, 1};  // mm, g; micron
  size_t next = 0;
  const TWrittenCase w = OtherUnits(doc, context, FactsOf(doc, context.calls), [&](int) { return picks.at(next++); });
  ASSERT_TRUE(w.formed) << w.why;
  EXPECT_EQ(w.text,
            "rw_u1 = CONVERT(mm, m)\nrw_u2 = CONVERT(g, kg)\nrw_u3 = CONVERT(micron, m)\n"
            "rw_u4 = CONVERT(g/mm^3, kg/m^3)\nL = (2)/rw_u1 {[mm]}\nrho = (1000)/rw_u4 {[g/mm^3]}\n"
            "m = (rho*rw_u4*(L*rw_u1)^3)/rw_u2 {[g]}\nn = (3*m*rw_u2)/rw_u3\n");
  ASSERT_EQ(w.scale.size(), 4u);
  EXPECT_NEAR(w.scale.at("L") / 1e3L, 1, 1e-15);
  EXPECT_NEAR(w.scale.at("M") / 1e3L, 1, 1e-15);
  EXPECT_NEAR(w.scale.at("N") / 1e6L, 1, 1e-15);
  EXPECT_NEAR(w.scale.at("RHO") / 1e-6L, 1, 1e-15);
}

// A statement longer than the reader takes is brought short by naming its
// longest bracketed group (a function's argument keeps the brackets of its
// call); one with no group to name cannot be.
TEST(DocumentRewriterTest, LongStatementsNameTheirLongestGroup) {
  std::string sum = "x*2";
  while (sum.size() < 236) sum += "+x*2";
  struct TLong {
    std::string statement;
    std::vector<std::string> expected;  // empty: it cannot be brought short
  };
  const TLong cases[] = {
      {"y + 1234567890 = 2*(" + sum + ")", {"rw_p1 = " + sum, "y + 1234567890 = 2*rw_p1"}},
      {"y = exp(" + sum + ") + 1234567890", {"rw_p1 = " + sum, "y = exp(rw_p1) + 1234567890"}},
      {"y = 1234567890 + " + sum + "+" + sum, {}},
  };
  TCaseContext context;
  for (const TLong& c : cases) {
    ASSERT_GT(c.statement.size(), kLongestStatement);
    std::vector<TItem> items = {EquationItem(c.statement)};
    const bool fits = FitLongStatements(items, context, false, "rw_");
    EXPECT_EQ(fits, !c.expected.empty()) << c.statement;
    if (!fits) continue;
    std::vector<std::string> texts;
    for (const TItem& item : items) texts.push_back(item.head.text);
    EXPECT_EQ(texts, c.expected);
  }
}

}  // namespace
}  // namespace voq::document_rewriter_test
