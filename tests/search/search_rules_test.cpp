// The rules of the search pass and the search-string list, as plain functions.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QUrl>

#include "result_pages.h"
#include "search/browser_proxy.h"
#include "search/engine_page_check.h"
#include "search/result_extraction.h"
#include "search/search_list.h"
#include "search/search_query.h"
#include "search/secure_result_extraction.h"
#include "support/temp_app_folder.h"

namespace norvane {
namespace {

using testing::FirmDomains;
using testing::Firms;

TEST(SearchQueryTest, SearchStringIsSentWithPlusForSpacesAndEncodedSpecials) {
  const struct {
    const char* search;
    bool addFax;
    const char* query;
  } cases[] = {
      {"plumbers nj", true, "plumbers+nj+fax"},
      {"plumbers nj", false, "plumbers+nj"},
      {"plumbers", true, "plumbers+fax"},
      {"", true, "+fax"},
      {"", false, ""},
      {"a  b", false, "a++b"},
      {"AT&T dealers", false, "AT%26T+dealers"},
      {"c++ #1 100%", false, "c%2B%2B+%231+100%25"},
      {"caf\xC3\xA9 paris", false, "caf%C3%A9+paris"},
      {"a-b_c.d~e", false, "a-b_c.d~e"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildSearchQuery(QString::fromUtf8(c.search), c.addFax), QLatin1String(c.query))
        << c.search << " " << c.addFax;
  }
}

TEST(SearchQueryTest, WantedDomainsFollowTheResultCountChoice) {
  const std::pair<int, qint32> cases[] = {{-1, 100}, {0, 100},  {1, 200},   {2, 500},
                                          {3, 1000}, {4, 5000}, {5, 10000}, {6, 100}};
  for (const auto& [index, wanted] : cases) EXPECT_EQ(WantedDomains(index), wanted) << index;
}

TEST(SearchQueryTest, EngineFollowsSearchTypeAndOtherwiseKeepsThePreviousOne) {
  const struct {
    const char* text;
    const char* previous;
    const char* engine;
  } cases[] = {
      {"Yahoo Search", "", "Yahoo"},
      {"Google Search", "Yahoo", "Google"},
      {"Ask Search", "Yahoo", "Yahoo"},  // no such engine: the previous one stays
      {"Bing Search", "Yahoo", "Bing"},
      {"", "Yahoo", "Yahoo"},
      {"", "", "Google"},
      {"yahoo search", "", "Google"},
      {"Yahoo Search ", "Google", "Google"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EngineFromSearchType(QLatin1String(c.text), QLatin1String(c.previous)),
              QLatin1String(c.engine))
        << c.text << "|" << c.previous;
  }
}

TEST(SearchQueryTest, ResultPagesCountGoogleFromZeroAndYahooFromOne) {
  const QString google =
      "http://www.google.com/search?num=100&hl=en&lr=&ie=UTF-8&oe=UTF-8&safe=off&filter=0&start=";
  const QString yahoo = "http://search.yahoo.com/search/dir?h=s&xargs=0&p=";
  const struct {
    QString engine;
    qint32 lStart;
    QString url;
  } cases[] = {
      {kGoogle, 1, google + "0&sa=N&q=plumbers+fax"},
      {kGoogle, 1 + 100, google + "100&sa=N&q=plumbers+fax"},
      {kGoogle, 1 + 200, google + "200&sa=N&q=plumbers+fax"},
      {kYahoo, 1, yahoo + "plumbers+fax&b=1"},
      {kYahoo, 1 + 20, yahoo + "plumbers+fax&b=21"},
      {kYahoo, 1 + 40, yahoo + "plumbers+fax&b=41"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResultPageUrl(c.engine, "plumbers+fax", c.lStart), c.url);
  }
  EXPECT_EQ(ResultsPageStep(kGoogle), 100);
  EXPECT_EQ(ResultsPageStep(kYahoo), 20);
}

TEST(SearchQueryTest, SecurePagesAreAskedOverHttpsAndBingAndYahooCountTenAPage) {
  const QString google =
      "www.google.com/search?num=100&hl=en&lr=&ie=UTF-8&oe=UTF-8&safe=off&filter=0&start=";
  const struct {
    QString engine;
    bool secure;
    qint32 lStart;
    QString url;
  } cases[] = {
      {kGoogle, true, 1, "https://" + google + "0&sa=N&q=plumbers+fax"},
      {kGoogle, true, 101, "https://" + google + "100&sa=N&q=plumbers+fax"},
      {kYahoo, true, 1, "https://search.yahoo.com/search?p=plumbers+fax&b=1"},
      {kYahoo, true, 11, "https://search.yahoo.com/search?p=plumbers+fax&b=11"},
      {kBing, true, 1, "https://www.bing.com/search?q=plumbers+fax&first=1"},
      {kBing, true, 21, "https://www.bing.com/search?q=plumbers+fax&first=21"},
      {kBing, false, 1, "http://www.bing.com/search?q=plumbers+fax&first=1"},
      {kBing, false, 11, "http://www.bing.com/search?q=plumbers+fax&first=11"},
      {kYahoo, false, 21, "http://search.yahoo.com/search/dir?h=s&xargs=0&p=plumbers+fax&b=21"},
      {kGoogle, false, 101, "http://" + google + "100&sa=N&q=plumbers+fax"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResultPageUrl(c.engine, "plumbers+fax", c.lStart, c.secure), c.url);
  }
  const std::tuple<QString, bool, qint32> steps[] = {{kGoogle, true, 100}, {kYahoo, true, 10},
                                                     {kBing, true, 10},    {kGoogle, false, 100},
                                                     {kYahoo, false, 20},  {kBing, false, 10}};
  for (const auto& [engine, secure, step] : steps) {
    EXPECT_EQ(ResultsPageStep(engine, secure), step) << engine.toStdString() << secure;
  }
}

TEST(SecureResultLinesTest, EveryLinkFormYieldsItsSiteInTheCrawlsForm) {
  const struct {
    const char* html;
    QStringList websites;
  } cases[] = {
      // Direct links, in any letter case of the scheme.
      {"<a href=\"https://www.acme.com/x\">Acme</a>", {"https://acme.com"}},
      {"<a href=\"http://www.acme.com/x\">Acme</a>", {"acme.com"}},
      {"<a href=\"HTTPS://WWW.ACME.COM\">", {"https://ACME.COM"}},
      {"<a href='https://acme.org'>", {"https://acme.org"}},
      // Wrapped in the engine's redirect.
      {"<a href=\"/url?q=https://www.acme.net/p&amp;sa=U\">", {"https://acme.net"}},
      {"<a href=\"/url?q=http://shop.acme.com/&amp;sa=U\">", {"acme.com"}},
      {"href=\"https://translate.google.com/translate?u=https://www.acme.com/\"",
       {"https://acme.com"}},
      // Percent-encoded, the whole address or the scheme alone.
      {"/RV=2/RU=https%3a%2f%2fen.acme.org%2fwiki%2fX/RK=2/", {"https://acme.org"}},
      {"/RU=HTTPS%3A%2F%2Fwww.acme.com%2F/RK=0", {"https://acme.com"}},
      {"&url=http%3A%2F%2Fwww.acme.gov%2Fx&ved=.com", {"acme.gov"}},
      {"u=https%3a//www.acme.com/x", {"https://acme.com"}},
      // The host ends where no host character follows.
      {"<cite>https://www.acme.com \xe2\x80\xba plumbing</cite>", {"https://acme.com"}},
      {"https://www.acme.com:8443/x https://b.acme.com?x=1 https://c.acme.com#top",
       {"https://acme.com"}},
      {"https://www.acme.com&amp;x https://www.bolt.com%2fx",
       {"https://acme.com", "https://bolt.com"}},
      // The seen test of the classic pass: the first form of a domain is the one queued.
      {"http://acme.com/ https://www.acme.com/ https://bigacme.com/",
       {"acme.com", "https://bigacme.com"}},
      {"https://www.acme.co.uk/ https://a.b.acme.com/ https://acme.edu/ x.com", {}},
      {"https://www.acme.cOm/", {}},
      {"https://mailto:joe@acme.com https:// http://", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractSecureWebsites(QString::fromUtf8(c.html)), c.websites) << c.html;
  }
}

TEST(SecureResultLinesTest, TodaysResultPagesYieldTheirSitesInOrder) {
  for (const char* engine : {"Google", "Yahoo", "Bing"}) {
    EXPECT_EQ(ExtractSecureWebsites(testing::SecureResultPage(engine, Firms(25))),
              testing::SecureFirmWebsites(25))
        << engine;
    EXPECT_EQ(ExtractSecureWebsites(testing::SecureResultPage(engine, {})), QStringList())
        << engine;
  }
  // The classic pages' plain links are still read, in their plain form.
  EXPECT_EQ(ExtractSecureWebsites(testing::YahooResultPage(Firms(20))), FirmDomains(20));
}

TEST(SecureResultLinesTest, EngineHostsAreSkippedByWholeLabels) {
  const std::pair<const char*, bool> cases[] = {
      {"www.google.com", true},
      {"www.google.co.uk", true},
      {"books.google.com", true},
      {"encrypted-tbn0.gstatic.com", true},
      {"webcache.googleusercontent.com", true},
      {"www.googleadservices.com", true},
      {"ad.doubleclick.net", true},
      {"acme-com.translate.goog", true},
      {"i.ytimg.com", true},
      {"r.search.yahoo.com", true},
      {"S.YIMG.COM", true},
      {"search.yahoo.co.jp", true},
      {"www.bing.com", true},
      {"tse1.mm.bing.net", true},
      {"cc.bingj.com", true},
      {"www.microsoft.com", true},
      {"www.microsofttranslator.com", true},
      {"www.msn.com", true},
      {"login.live.com", true},
      {"live.com", true},
      {"googlewatch.com", false},
      {"www.bingo.com", false},
      {"yahoofans.org", false},
      {"olive.com", false},
      {"live.acme.com", false},
      {"www.acme.com", false},
  };
  for (const auto& [host, engine] : cases) {
    EXPECT_EQ(IsEngineHost(QLatin1String(host)), engine) << host;
    const QString line = QStringLiteral("https://%1/x.com").arg(QLatin1String(host));
    EXPECT_EQ(SecureLineQualifies(line), !engine) << host;
  }
}

TEST(SecureResultLinesTest, EnginePagesWithoutResultsAskTheUser) {
  const QString results = "<a href=\"https://www.acme.com/\">Acme</a>";
  const QString consent =
      "<form action=\"https://consent.google.com/save\"><button>Accept all"
      "</button></form><a href=\"https://policies.google.com/\">Privacy</a>";
  const struct {
    QString engine;
    const char* location;
    QString html;
    bool prompt;
  } cases[] = {
      {kGoogle, "https://www.google.com/search?q=x", results, false},
      {kGoogle, "https://www.google.de/search?q=x", results, false},
      {kGoogle, "https://consent.google.com/ml?continue=https://www.google.com/search", results,
       true},
      {kGoogle, "https://www.google.com/sorry/index?continue=x", consent, true},
      {kGoogle, "https://www.google.com/search?q=x", consent, true},
      {kGoogle, "https://www.bing.com/search?q=x", results, true},
      {kYahoo, "https://search.yahoo.com/search;_ylt=A0?p=x", results, false},
      {kYahoo, "https://consent.yahoo.com/v2/collectConsent?sessionId=1", consent, true},
      {kBing, "https://www.bing.com/search?q=x&first=11", results, false},
      {kBing, "https://www.bing.com/search?q=x", "<div class=captcha>Solve</div>", true},
      {kBing, "https://www.acme.com/search", results, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShowsEnginePrompt(c.engine, QUrl(c.location), c.html), c.prompt) << c.location;
  }
}

TEST(ResultLinesTest, LinesBreakBeforeEveryLinkAndAtCarriageReturnsOnly) {
  const struct {
    QString html;
    QStringList lines;
  } cases[] = {
      {"a http://x.com b", {"a ", "http://x.com b"}},
      {"<A HREF=\"HTTP://X.com/\">", {"<A HREF=\"", "http://X.com/\">"}},
      {"q=http%3A//a.com&u=HTTP%3a//b.net", {"q=", "http://a.com&u=", "http://b.net"}},
      {"a\nb\rc\r\nd", {"a\nb", "c", "d"}},
      {"http://a.comhttp://b.com", {"", "http://a.com", "http://b.com"}},
      {"", {""}},
      {"x\r", {"x", ""}},
      {"http:/x.com ttp://y.com", {"http:/x.com ttp://y.com"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitResultLines(c.html), c.lines) << c.html.toStdString();
}

TEST(ResultLinesTest, LineQualifiesOnlyAsAForeignLinkNamingComOrgOrNet) {
  const std::pair<const char*, bool> cases[] = {
      {"http://www.acme.com/", true},
      {"http://www.acme.NET/x", true},
      {"http://acme.org", true},
      {"HTTP://www.acme.com/", false},
      {" http://www.acme.com/", false},
      {"", false},
      {"http://www.google.com/search?q=x", false},
      {"http://www.acme.com/?from=www.GOOGLE.COM", false},
      {"http://rd.yahoo.com/*", false},
      {"http://acme.com/?u=YAHOO.COM", false},
      {"http://us.yimg.com/i/logo.com", false},
      {"http://www.acme.net/YIMG", false},
      {"http://www.acme.co.uk/", false},
      {"http://www.acme.gov/", false},
      {"http://www.acme.gov/links.com.html", true},
      {"http://www.acme.de/ see www.acme.Com", true},
  };
  for (const auto& [line, qualifies] : cases) {
    EXPECT_EQ(LineQualifies(QLatin1String(line)), qualifies) << line;
  }
}

TEST(ResultLinesTest, CandidateIsTheHostWithoutItsFirstLabel) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://www.acme.com/\">Acme</a>", "acme.com"},
      {"http://www.acme.com\">Acme</a> <a href=/x/y>", "acme.com"},
      {"http://acme.com/x", "acme.com"},
      {"http://a.b.acme.com/", "b.acme.com"},
      {"http://www.ac me'.com\"/", "acme.com"},
      {"http://www.acme.com>x/y", "acme.com"},
      {"http://www.acme.com:8080/", "acme.com:8080"},
      {"http://nodot/", "nodot"},
      {"http://", ""},
  };
  for (const auto& [line, candidate] : cases) {
    EXPECT_EQ(CandidateFromLine(QLatin1String(line)), QLatin1String(candidate)) << line;
  }
}

TEST(ResultLinesTest, LabelMustBeComOrgNetOrGovInOneOfThreeSpellings) {
  const std::pair<const char*, bool> cases[] = {
      {"acme.com", true},    {"acme.Com", true},   {"acme.COM", true},    {"acme.org", true},
      {"acme.Org", true},    {"acme.NET", true},   {"acme.gov", true},    {"acme.Gov", true},
      {"acme.GOV", true},    {"acme.cOm", false},  {"acme.CoM", false},   {"acme.edu", false},
      {"acme", false},       {"acme.", false},     {"b.acme.com", false}, {"acme.com:80", false},
      {"acme.co.uk", false}, {"acme.com ", false},
  };
  for (const auto& [candidate, accepted] : cases) {
    EXPECT_EQ(HasAcceptedLabel(QLatin1String(candidate)), accepted) << candidate;
  }
}

TEST(ResultLinesTest, LineAddsADomainOnlyWhenNewAndClean) {
  const struct {
    const char* line;
    const char* found;
    const char* domain;
  } cases[] = {
      {"http://www.acme.com/", "", "acme.com"},
      {"http://www.acme.com/", "acme.com", ""},
      {"http://www.ACME.com/", "acme.com", ""},
      {"http://www.acme.com/", "bigacme.com", ""},
      {"http://www.comdef.net/", "abc.comdef.net", ""},
      {"http://www.acme.Com/", "", "acme.Com"},
      {"http://www.acme.cOm/", "", ""},
      {"http://acme.org/\">", "", "acme.org"},
      {"http://mailto:joe@acme.com", "", ""},
      {"http://x.acme<i.com", "", ""},
      {"http://x.ttp:.com", "", ""},
      {"http://www.acme.gov/", "", ""},
      {"http://www.acme.gov/?r=x.com", "", "acme.gov"},
      {"http://www.google.com/url?q=x.com", "", ""},
      {"http://www.acme.co.uk/ x.com", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AcceptedDomain(QLatin1String(c.line), QLatin1String(c.found)),
              QLatin1String(c.domain))
        << c.line << " | " << c.found;
  }
}

TEST(ResultLinesTest, OldResultPagesYieldTheirSitesInOrder) {
  const QStringList googleSites = {"www.acmeplumbing.com", "pipes.supply-house.net",
                                   "WWW.BIGPIPE.COM",      "www.acmeplumbing.com",
                                   "www.plumb.co.uk",      "acme.org",
                                   "www.a.b.fixers.com"};
  const QStringList yahooSites = {"www.acmepipes.com", "www.fixitfast.org",
                                  "members.tripod.net/~drain", "www.drains.gov"};
  const struct {
    QString html;
    QStringList domains;
  } cases[] = {
      {testing::GoogleResultPage(googleSites),
       {"acmeplumbing.com", "supply-house.net", "BIGPIPE.COM", "acme.org"}},
      {testing::YahooResultPage(yahooSites), {"acmepipes.com", "fixitfast.org", "tripod.net"}},
      {testing::GoogleResultPage(Firms(25)), FirmDomains(25)},
      {testing::YahooResultPage(Firms(20)), FirmDomains(20)},
      {testing::GoogleResultPage({}), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractDomains(c.html), c.domains);
}

TEST(ResultLinesTest, CorpusPagesGiveCleanNewDomainsFoundInThePage) {
  const QString corpus = testing::CorpusDir();
  if (corpus.isEmpty()) GTEST_SKIP() << "corpus absent";
  QDirIterator it(corpus + "/serp", {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
  int pages = 0;
  int domains = 0;
  while (it.hasNext()) {
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromLatin1(file.readAll());
    QSet<QString> seen;
    for (const QString& domain : ExtractDomains(html)) {
      EXPECT_TRUE(HasAcceptedLabel(domain)) << domain.toStdString();
      EXPECT_FALSE(domain.contains("google.com", Qt::CaseInsensitive));
      EXPECT_FALSE(domain.contains("yahoo.com", Qt::CaseInsensitive));
      EXPECT_FALSE(seen.contains(domain.toLower())) << domain.toStdString();
      EXPECT_TRUE(html.contains(domain, Qt::CaseInsensitive)) << domain.toStdString();
      seen.insert(domain.toLower());
      ++domains;
    }
    ++pages;
  }
  EXPECT_GT(pages, 50);
  EXPECT_GT(domains, pages);
}

TEST(SecureResultLinesTest, CorpusPagesQueueForeignSitesFoundInThePageOnce) {
  const QString corpus = testing::CorpusDir();
  if (corpus.isEmpty()) GTEST_SKIP() << "corpus absent";
  QDirIterator it(corpus + "/serp", {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
  int pages = 0;
  int websites = 0;
  while (it.hasNext()) {
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromLatin1(file.readAll());
    QSet<QString> seen;
    for (const QString& website : ExtractSecureWebsites(html)) {
      const QString domain = website.startsWith("https://") ? website.mid(8) : website;
      EXPECT_TRUE(HasAcceptedLabel(domain)) << website.toStdString();
      EXPECT_FALSE(IsEngineHost(domain)) << website.toStdString();
      EXPECT_FALSE(seen.contains(domain.toLower())) << website.toStdString();
      EXPECT_TRUE(html.contains(domain, Qt::CaseInsensitive)) << website.toStdString();
      seen.insert(domain.toLower());
      ++websites;
    }
    ++pages;
  }
  EXPECT_GT(pages, 50);
  EXPECT_GT(websites, 5 * pages);
}

TEST(SearchListTest, DeleteActsOnTheSelectionWithItsGuards) {
  using D = SearchDeletion;
  const struct {
    int selected, count;
    bool harvesting, resume;
    D expected;
  } cases[] = {
      {-1, 0, false, false, D::Nothing},       {-1, 3, false, false, D::AskForSelection},
      {-1, 1, true, true, D::AskForSelection}, {2, 3, true, false, D::DeleteEntry},
      {1, 2, false, true, D::DeleteEntry},     {0, 3, true, false, D::RefuseCurrent},
      {0, 3, true, true, D::RefuseCurrent},    {0, 3, false, true, D::ConfirmDeleteCurrent},
      {0, 1, false, false, D::DeleteCurrent},  {5, 3, false, false, D::AskForSelection},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeletionFor(c.selected, c.count, c.harvesting, c.resume), c.expected)
        << c.selected << " " << c.count << " " << c.harvesting << " " << c.resume;
  }
}

TEST(BrowserProxyTest, OnlyAHostAndPortMakeSwitches) {
  EXPECT_EQ(BrowserProxySwitches("127.0.0.1:8080"),
            "--proxy-server=http://127.0.0.1:8080 --proxy-bypass-list=<-loopback> "
            "--host-resolver-rules=\"MAP * ~NOTFOUND , EXCLUDE 127.0.0.1\"");
  EXPECT_EQ(BrowserProxySwitches("localhost:3128"),
            "--proxy-server=http://localhost:3128 --proxy-bypass-list=<-loopback> "
            "--host-resolver-rules=\"MAP * ~NOTFOUND , EXCLUDE localhost\"");
  for (const char* bad : {"", "127.0.0.1", ":80", "host:0", "host:70000", "host:80x", "a b:80",
                          "host:-1", "host:80 --flag", "http://host:80", "host\":80"}) {
    EXPECT_TRUE(BrowserProxySwitches(QLatin1String(bad)).isEmpty()) << bad;
  }
}

TEST(EnginePageCheckTest, OnlyALoadedPageOnTheEnginesOwnHostIsRead) {
  const struct {
    bool loaded;
    const char* error;
    const char* location;
    const char* reason;  // empty: the page is read
  } cases[] = {
      {true, "", "http://www.google.com/search?q=a", ""},
      {true, "", "https://www.google.co.uk/search?q=a", ""},
      {true, "", "http://search.yahoo.com/search/dir?p=a", ""},
      {true, "", "https://consent.google.com/ml", ""},
      {true, "", "http://www.bing.com/search?q=a", ""},
      {true, "", "http://login.hotel-wifi.com/portal",
       "the answer came from login.hotel-wifi.com, not from the search engine"},
      {true, "", "http://googlewatch.com/search", "the answer came from googlewatch.com"},
      {false, "it answered with HTTP status 503", "http://www.google.com/search",
       "it answered with HTTP status 503"},
      {false, "", "http://www.google.com/search", "the page did not load"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    const QString reason =
        EngineUnreachedReason(c.loaded, QLatin1String(c.error), QUrl(QLatin1String(c.location)));
    if (c.reason[0] == 0) {
      EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
    } else {
      EXPECT_TRUE(reason.startsWith(QLatin1String(c.reason))) << reason.toStdString();
    }
  }
  EXPECT_TRUE(EngineUnreachedMessage("x").startsWith("The search engine could not be reached: x."));
}

}  // namespace
}  // namespace norvane
