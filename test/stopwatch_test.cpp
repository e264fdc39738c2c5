// The stopwatches against scripted readings: what they read between two
// readings, how restarting splits laps, the CPU share, the one-line report,
// and what a failed reading does to each form.
#include <zarvo/orvel/io.hpp>  // so that failures print the values
#include <zarvo/orvel/stopwatch.hpp>

#include "fake/fake_platform.hpp"
#include "support/clocks.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace {

namespace orvel = zarvo::orvel;
using orvel::cpu_stopwatch;
using orvel::cpu_times;
using orvel::nanoseconds;
using orvel::thread_stopwatch;
using orvel::thread_times;
using zarvo::system::error_code;
using zarvo::system::system_category;
using zarvo::system::system_error;

class StopwatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zarvo_test::fake::reset();
    zarvo_test::fake::set_clock_tick_rate(100);  // one tick is 10 ms
  }
  void TearDown() override { zarvo_test::fake::reset(); }
};

using StopwatchDeathTest = StopwatchTest;

// A times() reading, in ticks: real, then user and system of the process
// and of its waited-for children.
struct ticks {
  long real, utime, stime, cutime, cstime;
};

void set_process(ticks const& t) {
  zarvo_test::fake::set_times(t.real, t.utime, t.stime, t.cutime, t.cstime);
}

// A thread reading: the steady clock's nanoseconds and the thread's CPU
// time in microseconds, all of it user time.
struct thread_reading {
  long long steady_ns;
  int cpu_us;
};

void set_thread(thread_reading const& r) {
  zarvo_test::fake::set_ticks(static_cast<std::uint64_t>(r.steady_ns));
  zarvo_test::fake::set_thread_times(r.cpu_us / 1000000, r.cpu_us % 1000000, 0,
                                     0);
}

cpu_times ms_times(long long real, long long user, long long system) {
  return cpu_times(nanoseconds(real * 1000000), nanoseconds(user * 1000000),
                   nanoseconds(system * 1000000));
}

// --- Readings ---------------------------------------------------------------

TEST_F(StopwatchTest, CpuStopwatchReadsTheDifferenceOfTwoReadings) {
  struct {
    ticks start;
    ticks end;
    cpu_times elapsed;
  } const cases[] = {
      {{500, 40, 10, 5, 0}, {620, 140, 12, 5, 0}, ms_times(1200, 1000, 20)},
      // Children reaped in the interval count as the process's own time.
      {{500, 40, 10, 5, 0}, {520, 40, 10, 25, 3}, ms_times(200, 200, 30)},
      {{7, 1, 1, 0, 0}, {7, 1, 1, 0, 0}, ms_times(0, 0, 0)},
      // The tick counter is the process's real time, so a later reading may
      // start from any value.
      {{0, 0, 0, 0, 0},
       {LONG_MAX / 10000000, 0, 0, 0, 0},
       cpu_times(nanoseconds(LONG_MAX / 10000000 * 10000000), nanoseconds(0),
                 nanoseconds(0))},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.elapsed);
    set_process(c.start);
    cpu_stopwatch const sw;
    set_process(c.end);
    EXPECT_EQ(sw.elapsed(), c.elapsed);
    error_code ec;
    EXPECT_EQ(sw.elapsed(ec), c.elapsed);
    EXPECT_EQ(sw.elapsed(zarvo::throws()), c.elapsed);
    // Reading does not move the start.
    EXPECT_EQ(sw.elapsed(), c.elapsed);
  }
}

TEST_F(StopwatchTest, ThreadStopwatchReadsSteadyAndThreadClocks) {
  struct {
    thread_reading start;
    thread_reading end;
    thread_times elapsed;
  } const cases[] = {
      {{1000000000, 250000},
       {3500000000, 1250000},
       {nanoseconds(2500000000), nanoseconds(1000000000)}},
      {{5, 0}, {5, 0}, {nanoseconds(0), nanoseconds(0)}},
      {{0, 999999}, {1, 1000000}, {nanoseconds(1), nanoseconds(1000)}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.elapsed.real << " real, " << c.elapsed.cpu << " CPU");
    set_thread(c.start);
    thread_stopwatch const sw;
    set_thread(c.end);
    EXPECT_EQ(sw.elapsed(), c.elapsed);
    error_code ec;
    EXPECT_EQ(sw.elapsed(ec), c.elapsed);
    EXPECT_EQ(sw.elapsed(zarvo::throws()), c.elapsed);
  }
  // System time counts too, the kernel's split notwithstanding.
  zarvo_test::fake::set_ticks(0);
  zarvo_test::fake::set_thread_times(0, 0, 0, 0);
  thread_stopwatch const sw;
  zarvo_test::fake::set_ticks(100000000);
  zarvo_test::fake::set_thread_times(0, 30000, 0, 20000);
  EXPECT_EQ(sw.elapsed(),
            (thread_times{nanoseconds(100000000), nanoseconds(50000000)}));
}

// One reading ends a lap and starts the next, so the laps add up to the
// whole; start() starts afresh without reporting.
TEST_F(StopwatchTest, RestartSplitsLapsAtOneReading) {
  ticks const readings[] = {{100, 10, 1, 0, 0},
                            {150, 50, 2, 0, 0},
                            {175, 55, 9, 0, 0},
                            {400, 60, 9, 0, 0}};
  set_process(readings[0]);
  cpu_stopwatch sw;
  cpu_stopwatch const whole = sw;  // a copy keeps the start
  set_process(readings[1]);
  cpu_times const lap1 = sw.restart();
  set_process(readings[2]);
  error_code ec(5, system_category());
  cpu_times const lap2 = sw.restart(ec);
  EXPECT_FALSE(ec.failed());
  set_process(readings[3]);
  cpu_times const lap3 = sw.restart(zarvo::throws());

  EXPECT_EQ(lap1, ms_times(500, 400, 10));
  EXPECT_EQ(lap2, ms_times(250, 50, 70));
  EXPECT_EQ(lap3, ms_times(2250, 50, 0));
  EXPECT_EQ(lap1 + lap2 + lap3, whole.elapsed());
  EXPECT_EQ(sw.elapsed(), ms_times(0, 0, 0));

  set_process(readings[0]);
  sw.start();
  set_process(readings[1]);
  EXPECT_EQ(sw.elapsed(), lap1);
  set_process(readings[2]);
  sw.start(ec);
  set_process(readings[3]);
  EXPECT_EQ(sw.elapsed(), lap3);
  set_process(readings[1]);
  sw.start(zarvo::throws());
  set_process(readings[2]);
  EXPECT_EQ(sw.elapsed(), lap2);
}

TEST_F(StopwatchTest, ThreadRestartSplitsLapsAtOneReading) {
  set_thread({0, 0});
  thread_stopwatch sw;
  set_thread({300, 100});
  thread_times const lap1 = sw.restart();
  set_thread({1000, 150});
  thread_times const lap2 = sw.restart();
  EXPECT_EQ(lap1, (thread_times{nanoseconds(300), nanoseconds(100000)}));
  EXPECT_EQ(lap2, (thread_times{nanoseconds(700), nanoseconds(50000)}));
}

// --- The CPU share
// ------------------------------------------------------------

TEST(StopwatchShare, CpuTimeOverRealTime) {
  struct {
    cpu_times t;
    double share;
  } const cases[] = {
      {ms_times(1000, 1000, 0), 1.0},
      {ms_times(1000, 600, 150), 0.75},
      {ms_times(1000, 0, 0), 0.0},
      {ms_times(1000, 1500, 500), 2.0},  // two threads busy throughout
      {ms_times(400, 0, 100), 0.25},
      // No real time at the clock's resolution: no share to speak of.
      {ms_times(0, 10, 0), 0.0},
      {ms_times(-10, 10, 0), 0.0},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t);
    EXPECT_DOUBLE_EQ(cpu_stopwatch::cpu_share(c.t), c.share);
  }

  struct {
    thread_times t;
    double share;
  } const thread_cases[] = {
      {{nanoseconds(2000), nanoseconds(500)}, 0.25},
      {{nanoseconds(2000), nanoseconds(2000)}, 1.0},
      {{nanoseconds(0), nanoseconds(1000)}, 0.0},
  };
  for (auto const& c : thread_cases) {
    SCOPED_TRACE(testing::Message() << c.t.real << " real, " << c.t.cpu);
    EXPECT_DOUBLE_EQ(thread_stopwatch::cpu_share(c.t), c.share);
  }
}

// --- The report
// ---------------------------------------------------------------

TEST(StopwatchReport, CpuLineAtEveryPrecision) {
  cpu_times const t(nanoseconds(1234567891), nanoseconds(987654321),
                    nanoseconds(12345678));
  struct {
    int precision;
    char const* line;
  } const cases[] = {
      {3, "1.235s real, 0.988s user, 0.012s system, 81.0% CPU"},
      {0, "1s real, 1s user, 0s system, 81.0% CPU"},
      {1, "1.2s real, 1.0s user, 0.0s system, 81.0% CPU"},
      {6, "1.234568s real, 0.987654s user, 0.012346s system, 81.0% CPU"},
      {9,
       "1.234567891s real, 0.987654321s user, 0.012345678s system, 81.0% CPU"},
      // Out of range: as near as there is.
      {-1, "1s real, 1s user, 0s system, 81.0% CPU"},
      {12,
       "1.234567891s real, 0.987654321s user, 0.012345678s system, 81.0% CPU"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.precision);
    EXPECT_EQ(cpu_stopwatch::format(t, c.precision), c.line);
  }
}

// Seconds are rounded in integers, half away from zero, so the text never
// depends on binary fractions; a negative time keeps its sign when its whole
// seconds are 0, and a time that rounds to 0 has none.
TEST(StopwatchReport, SecondsRoundHalfAwayFromZero) {
  struct {
    long long ns;
    int precision;
    char const* seconds;
  } const cases[] = {
      {1500000, 2, "0.00s"},
      {5000000, 2, "0.01s"},
      {4999999, 2, "0.00s"},
      {15000000, 2, "0.02s"},
      {-5000000, 2, "-0.01s"},
      {-4999999, 2, "0.00s"},
      {-1234000000, 1, "-1.2s"},
      {999500000, 3, "1.000s"},
      {999499999, 3, "0.999s"},
      {500000000, 0, "1s"},
      {-500000000, 0, "-1s"},
      {0, 3, "0.000s"},
      {60000000000, 0, "60s"},
      {LLONG_MAX, 9, "9223372036.854775807s"},
      {LLONG_MIN, 9, "-9223372036.854775808s"},
      {LLONG_MIN, 3, "-9223372036.855s"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ns << " ns, " << c.precision);
    // The real time as the line's first field; no real time gives 0% CPU.
    thread_times const t{nanoseconds(c.ns), nanoseconds(0)};
    std::string const line = thread_stopwatch::format(t, c.precision);
    EXPECT_EQ(line.substr(0, line.find(' ')), c.seconds);
  }
}

TEST(StopwatchReport, ThreadLine) {
  struct {
    thread_times t;
    int precision;
    char const* line;
  } const cases[] = {
      {{nanoseconds(1234567000), nanoseconds(992000000)},
       6,
       "1.234567s real, 0.992000s thread, 80.4% CPU"},
      {{nanoseconds(2000000000), nanoseconds(2000000000)},
       1,
       "2.0s real, 2.0s thread, 100.0% CPU"},
      {{nanoseconds(0), nanoseconds(0)},
       3,
       "0.000s real, 0.000s thread, 0.0% CPU"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(thread_stopwatch::format(c.t, c.precision), c.line);
  }
}

// The buffer form writes what fits, always terminated, and returns the
// length of the whole line, as snprintf does.
TEST(StopwatchReport, BufferFormTruncatesAndTellsTheLength) {
  thread_times const t{nanoseconds(2000000000), nanoseconds(500000000)};
  std::string const whole = "2.000s real, 0.500s thread, 25.0% CPU";
  struct {
    std::size_t size;
    char const* written;
  } const cases[] = {
      {64, "2.000s real, 0.500s thread, 25.0% CPU"},
      {whole.size() + 1, "2.000s real, 0.500s thread, 25.0% CPU"},
      {whole.size(), "2.000s real, 0.500s thread, 25.0% CP"},
      {7, "2.000s"},
      {1, ""},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[80];
    std::memset(buffer, 'x', sizeof buffer);
    int const n = thread_stopwatch::format(t, buffer, c.size);
    EXPECT_EQ(n, static_cast<int>(whole.size()));
    EXPECT_STREQ(buffer, c.written);
    EXPECT_EQ(buffer[c.size], 'x') << "nothing beyond the size is written";
  }
  char untouched = 'x';
  EXPECT_EQ(thread_stopwatch::format(t, &untouched, 0),
            static_cast<int>(whole.size()));
  EXPECT_EQ(untouched, 'x');
}

// The widest values still come out whole and exact.
TEST(StopwatchReport, ExtremeValuesComeOutWhole) {
  thread_times const t{nanoseconds(1), nanoseconds(LLONG_MAX)};
  EXPECT_EQ(thread_stopwatch::format(t, 9),
            "0.000000001s real, 9223372036.854775807s thread, "
            "922337203685477580800.0% CPU");
  cpu_times const c(nanoseconds(LLONG_MAX), nanoseconds(LLONG_MAX),
                    nanoseconds(LLONG_MAX));
  EXPECT_EQ(cpu_stopwatch::format(c, 9),
            "9223372036.854775807s real, 9223372036.854775807s user, "
            "9223372036.854775807s system, 200.0% CPU");
  cpu_times const n(nanoseconds(LLONG_MIN), nanoseconds(LLONG_MIN),
                    nanoseconds(LLONG_MIN));
  EXPECT_EQ(cpu_stopwatch::format(n, 9),
            "-9223372036.854775808s real, -9223372036.854775808s user, "
            "-9223372036.854775808s system, 0.0% CPU");
}

TEST_F(StopwatchTest, ReportFormatsWhatItReads) {
  set_process({100, 10, 0, 0, 0});
  cpu_stopwatch const sw;
  set_process({300, 110, 20, 0, 0});
  EXPECT_EQ(sw.report(), "2.000s real, 1.000s user, 0.200s system, 60.0% CPU");
  EXPECT_EQ(sw.report(1), "2.0s real, 1.0s user, 0.2s system, 60.0% CPU");

  set_thread({0, 0});
  thread_stopwatch const tw;
  set_thread({4000000000, 1000000});
  EXPECT_EQ(tw.report(2), "4.00s real, 1.00s thread, 25.0% CPU");
}

// --- Failures
// -------------------------------------------------------------------

// A failed reading stores its failure, reads zero, and leaves the start as it
// was; the next good reading measures from the old start.
TEST_F(StopwatchTest, FailedProcessReadingChangesNothingButTheCode) {
  set_process({100, 10, 0, 0, 0});
  cpu_stopwatch sw;
  zarvo_test::fake::fail_times(EIO);

  error_code ec;
  EXPECT_EQ(sw.elapsed(ec), cpu_times());
  EXPECT_EQ(ec, error_code(EIO, system_category()));
  ec.clear();
  EXPECT_EQ(sw.restart(ec), cpu_times());
  EXPECT_EQ(ec, error_code(EIO, system_category()));
  ec.clear();
  sw.start(ec);
  EXPECT_EQ(ec, error_code(EIO, system_category()));

  set_process({200, 30, 5, 0, 0});
  EXPECT_EQ(sw.elapsed(ec), ms_times(1000, 200, 50));
  EXPECT_FALSE(ec.failed()) << "a good reading clears the code";
}

TEST_F(StopwatchTest, FailedStartIsReportedAndMeasuresFromZero) {
  zarvo_test::fake::fail_times(EAGAIN);
  error_code ec;
  cpu_stopwatch const sw(ec);
  EXPECT_EQ(ec, error_code(EAGAIN, system_category()));
  set_process({100, 10, 1, 0, 0});
  EXPECT_EQ(sw.elapsed(ec), ms_times(1000, 100, 10));
}

TEST_F(StopwatchTest, FailedThreadReadingsStoreTheClocksValue) {
  struct {
    char const* what;
    void (*fail)();
    int value;
  } const cases[] = {
      {"steady clock",
       [] {
         zarvo_test::fake::set_timebase_statuses({5, 5, 5, 5});
       },
       5},
      {"thread clock", [] { zarvo_test::fake::fail_thread_info(1); }, EINVAL},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    zarvo_test::fake::reset();
    set_thread({100, 10});
    thread_stopwatch sw;
    c.fail();

    error_code ec;
    EXPECT_EQ(sw.elapsed(ec), thread_times());
    EXPECT_EQ(ec, error_code(c.value, system_category()));
    ec.clear();
    EXPECT_EQ(sw.restart(ec), thread_times());
    EXPECT_TRUE(ec.failed());
    ec.clear();
    sw.start(ec);
    EXPECT_TRUE(ec.failed());
    ec.clear();
    thread_stopwatch const fresh(ec);
    EXPECT_EQ(ec, error_code(c.value, system_category()));

    zarvo_test::fake::reset();
    set_thread({600, 30});
    EXPECT_EQ(sw.elapsed(ec),
              (thread_times{nanoseconds(500), nanoseconds(20000)}));
    EXPECT_FALSE(ec.failed());
  }
}

TEST_F(StopwatchTest, ThrowsFormThrowsTheClocksFailure) {
  set_process({100, 10, 0, 0, 0});
  cpu_stopwatch sw;
  zarvo_test::fake::fail_times(EIO);
  struct {
    char const* what;
    void (*call)(cpu_stopwatch&);
  } const calls[] = {
      {"elapsed", [](cpu_stopwatch& s) { s.elapsed(zarvo::throws()); }},
      {"restart", [](cpu_stopwatch& s) { s.restart(zarvo::throws()); }},
      {"start", [](cpu_stopwatch& s) { s.start(zarvo::throws()); }},
      {"constructor", [](cpu_stopwatch&) { cpu_stopwatch s(zarvo::throws()); }},
  };
  for (auto const& c : calls) {
    SCOPED_TRACE(c.what);
    try {
      c.call(sw);
      ADD_FAILURE() << "nothing thrown";
    } catch (system_error const& e) {
      EXPECT_EQ(e.code(), error_code(EIO, system_category()));
      EXPECT_EQ(std::string(e.what()).rfind(
                    zarvo_test::what_prefix<orvel::process_cpu_clock>(), 0),
                0u)
          << e.what();
    }
  }
  // Nothing moved.
  set_process({200, 20, 0, 0, 0});
  EXPECT_EQ(sw.elapsed(), ms_times(1000, 100, 0));

  zarvo_test::fake::fail_thread_info(1);
  try {
    thread_stopwatch const tw(zarvo::throws());
    ADD_FAILURE() << "nothing thrown";
  } catch (system_error const& e) {
    EXPECT_EQ(e.code(), error_code(EINVAL, system_category()));
    EXPECT_EQ(std::string(e.what()).rfind(
                  zarvo_test::what_prefix<orvel::thread_clock>(), 0),
              0u)
        << e.what();
  }
}

// Every clock the two stopwatches read, made to fail until the fake is
// reset. The steady clock's list of statuses covers more failed queries
// than any case below makes.
struct clock_failure {
  char const* what;
  void (*fail)();
};

clock_failure const process_failures[] = {
    {"times()", [] { zarvo_test::fake::fail_times(EIO); }},
    {"tick rate", [] { zarvo_test::fake::set_clock_tick_rate(0, EINVAL); }},
};

clock_failure const thread_failures[] = {
    {"steady clock",
     [] {
       zarvo_test::fake::set_timebase_statuses({5, 5, 5, 5, 5, 5, 5, 5});
     }},
    {"thread clock", [] { zarvo_test::fake::fail_thread_info(1); }},
};

void good_process_clocks() {
  zarvo_test::fake::reset();
  zarvo_test::fake::set_clock_tick_rate(100);
}

#ifndef NDEBUG
// The forms without an argument follow the clocks' now(): a failed reading
// is an internal error, whichever clock failed and whatever the form.
TEST_F(StopwatchDeathTest, FailedReadingWithoutCodeIsAnInternalError) {
  for (auto const& f : process_failures) {
    SCOPED_TRACE(f.what);
    good_process_clocks();
    set_process({100, 10, 0, 0, 0});
    cpu_stopwatch sw;
    f.fail();
    EXPECT_DEATH(sw.elapsed(), "Internal Error");
    EXPECT_DEATH(sw.restart(), "Internal Error");
    EXPECT_DEATH(sw.start(), "Internal Error");
    EXPECT_DEATH(cpu_stopwatch(), "Internal Error");
  }
  for (auto const& f : thread_failures) {
    SCOPED_TRACE(f.what);
    zarvo_test::fake::reset();
    set_thread({100, 10});
    thread_stopwatch tw;
    f.fail();
    EXPECT_DEATH(tw.elapsed(), "Internal Error");
    EXPECT_DEATH(tw.restart(), "Internal Error");
    EXPECT_DEATH(tw.start(), "Internal Error");
    EXPECT_DEATH(thread_stopwatch(), "Internal Error");
  }
}
#else
// Without assertions a failed reading gives zero and keeps the old start,
// as with a code: the next good reading measures from the first start.
TEST_F(StopwatchTest, FailedReadingWithoutCodeGivesZeroAndKeepsTheStart) {
  for (auto const& f : process_failures) {
    SCOPED_TRACE(f.what);
    good_process_clocks();
    set_process({100, 10, 0, 0, 0});
    cpu_stopwatch sw;
    f.fail();
    EXPECT_EQ(sw.elapsed(), cpu_times());
    EXPECT_EQ(sw.restart(), cpu_times());
    sw.start();
    EXPECT_EQ(sw.report(1), "0.0s real, 0.0s user, 0.0s system, 0.0% CPU");
    good_process_clocks();
    set_process({200, 30, 5, 0, 0});
    EXPECT_EQ(sw.restart(), ms_times(1000, 200, 50));
  }
  for (auto const& f : thread_failures) {
    SCOPED_TRACE(f.what);
    zarvo_test::fake::reset();
    set_thread({100, 10});
    thread_stopwatch tw;
    f.fail();
    EXPECT_EQ(tw.elapsed(), thread_times());
    EXPECT_EQ(tw.restart(), thread_times());
    tw.start();
    zarvo_test::fake::reset();
    set_thread({600, 30});
    EXPECT_EQ(tw.restart(),
              (thread_times{nanoseconds(500), nanoseconds(20000)}));
  }
}

// A start that failed is the zero value of every clock, not a mix of the
// clocks that answered and those that did not.
TEST_F(StopwatchTest, FailedStartWithoutCodeMeasuresFromZero) {
  for (auto const& f : process_failures) {
    SCOPED_TRACE(f.what);
    good_process_clocks();
    set_process({100, 10, 0, 0, 0});
    f.fail();
    cpu_stopwatch const sw;
    good_process_clocks();
    set_process({100, 10, 1, 0, 0});
    EXPECT_EQ(sw.elapsed(), ms_times(1000, 100, 10));
  }
  for (auto const& f : thread_failures) {
    SCOPED_TRACE(f.what);
    zarvo_test::fake::reset();
    set_thread({100, 10});
    f.fail();
    thread_stopwatch const tw;
    zarvo_test::fake::reset();
    set_thread({600, 30});
    EXPECT_EQ(tw.elapsed(),
              (thread_times{nanoseconds(600), nanoseconds(30000)}));
  }
}
#endif

}  // namespace
