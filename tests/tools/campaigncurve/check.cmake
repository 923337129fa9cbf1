# Runs campaigncurve on the fixture campaign in Game/ and checks the numbers
# worked by hand, then the errors of broken copies of it.
#   cmake -DTOOL=<campaigncurve> -DFIXTURE=<this folder> -DWORK=<scratch> -P check.cmake
#
# Level 1 asks 2 tart. A paste is 2 berry + 1 wood (3 raw units, one step);
# a tart cycle takes 1 paste + 1 berry and yields 2 tarts, so a tart is
# (3 + 1) / 2 = 2 raw units, two steps deep: 4 raw in a 4-minute day, 1.00 a
# minute. Level 2 asks 3 berry + 1 paste: 6 raw in one minute, far above its
# neighbour, so a spike. The money at level 2 is 200 + level 1's
# reward_expert 150; the paste factory (first price 250) is offered from
# level 2, the well (named by no unlock column) from level 1, and the
# untabbed CUT_HOUSE never.

# The tool on the words given (the Game folder last).
function(run_tool)
  execute_process(COMMAND ${TOOL} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect text pattern)
  string(REGEX MATCH "${pattern}" hit "${text}")
  if(NOT hit)
    message(FATAL_ERROR "expected /${pattern}/ in:\n${text}")
  endif()
endfunction()

# The tool on the words between the case's name and the message fails (1)
# with the message.
function(expect_failure name)
  list(POP_BACK ARGN message)
  run_tool(${ARGN})
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "${name}: expected exit 1, got ${rc}:\n${out}${err}")
  endif()
  expect("${err}" "${message}")
endfunction()

run_tool(${FIXTURE}/Game)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "campaigncurve failed (${rc}): ${err}")
endif()
expect("${out}" "\n  1 +4 +4:00 +3:00 +1\\.00 +2 +1 +0 +0 +200 +60  WELL +2 tart \\| BAG_BERRY\n")
expect("${out}" "\n  2 +6 +1:00 +0:45 +6\\.00\\* +1 +2 +1 +1 +350 +250  FACTORY_PASTE +3 berry, 1 paste \\| FACTORY_PASTE\n")
expect("${out}" "work/min by band:  1-2 3\\.50\n")
expect("${out}" "spending is not modelled")
# The target rules: the two levels are too few for the bands, the levels
# from 27 on, level 40 and the finale's goods; level 2's spike breaks one,
# and an expert's three quarters of the day another.
expect("${out}" "\n  rise +n/a")
expect("${out}" "\n  spikes +BROKEN +at 2\n")
expect("${out}" "\n  day +holds +longest 4:00 \\(at most 20:00\\)\n")
expect("${out}" "\n  expert +BROKEN +share of the day 0\\.75 first")
expect("${out}" "\n  finale +n/a")
execute_process(COMMAND ${TOOL} --check ${FIXTURE}/Game RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 3)
  message(FATAL_ERROR "--check: expected exit 3 for broken rules, got ${rc}")
endif()
expect("${err}" "rules broken: spikes, expert\n")

# The money column from recorded starts: level 2's purse as its start
# file says, level 1 a new player's; with no file for level 2 its modelled
# money, marked.
file(REMOVE_RECURSE ${WORK}/starts)
file(WRITE ${WORK}/starts/day-02.txt "# a start\nday 2\npurse 123\nobjects SOIL=3\n")
file(WRITE ${WORK}/starts/notes.txt "no start\n")
run_tool(--starts ${WORK}/starts ${FIXTURE}/Game)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--starts failed (${rc}): ${err}")
endif()
expect("${out}" "the purse a whole run of the automatic player held")
expect("${out}" "\n  1 +4 +4:00 +3:00 +1\\.00 +2 +1 +0 +0 +200 +60 ")
expect("${out}" "\n  2 +6 +1:00 +0:45 +6\\.00\\* +1 +2 +1 +1 +123 +250 ")
file(REMOVE ${WORK}/starts/day-02.txt)
run_tool(--starts ${WORK}/starts ${FIXTURE}/Game)
expect("${out}" "\n  2 +6 +1:00 +0:45 +6\\.00\\* +1 +2 +1 +1 +350~ +250 ")
# Starts that do not read: each fails with what is wrong.
file(WRITE ${WORK}/nopurse/day-02.txt "day 2\nobjects SOIL=3\n")
expect_failure(nopurse --starts ${WORK}/nopurse ${FIXTURE}/Game "day-02.txt holds no purse line")
file(WRITE ${WORK}/wordpurse/day-02.txt "day 2\npurse many\n")
expect_failure(wordpurse --starts ${WORK}/wordpurse ${FIXTURE}/Game "day-02.txt purse: not a whole number")
file(MAKE_DIRECTORY ${WORK}/folderstart/day-02.txt)
expect_failure(folderstart --starts ${WORK}/folderstart ${FIXTURE}/Game "day-02.txt is not a file")
expect_failure(nostarts --starts ${WORK}/nowhere ${FIXTURE}/Game "cannot read the starts folder")
run_tool(--starts ${FIXTURE}/Game)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "--starts without a folder: expected the usage (2), got ${rc}")
endif()

# What days cannot be won without, from the results of the full and the
# restricted runs, on a table of fifty levels. A day counts for an object
# when the full player won it and every run barred from the object lost
# it: day 25 for the helper, day 35 for the storage, day 45 for the guard
# dog; day 36 (the full player lost too), day 37 (one barred run won) and
# day 46 (the dog barred with the helper: their joint name, not the dog)
# count for nothing of their own.
set(root ${WORK}/forty)
file(REMOVE_RECURSE ${root})
file(COPY ${FIXTURE}/Game/ DESTINATION ${root})
set(tasks "Task\treward\treward_expert\ttime\ttime_expert\tberry\n")
set(unlock "Task\tNight\tThiefs\tComics\tHelpers\tBAG_BERRY\n")
foreach(level RANGE 1 50)
  math(EXPR expert "180 - 2 * ${level}")
  string(APPEND tasks "${level}\t100\t150\t240\t${expert}\t2\n")
  string(APPEND unlock "${level}\t0\t0\t0\t0\tx\n")
endforeach()
file(WRITE ${root}/Tasks/tasks.workbook/Tasks.tsv "${tasks}")
file(WRITE ${root}/Tasks/tasks.workbook/Unlock.tsv "${unlock}")
run_tool(${root})
expect("${out}" "\n  needs +n/a")
file(WRITE ${WORK}/results.tsv "# day, bars, result, used, time\n25\tnone\twon\t200\t240\n25\thelper\tlost\t240\t240\n"
  "35\tnone\twon\t200\t240\n35\tstorage\tlost\t240\t240\n35\thelper\twon\t230\t240\n"
  "36\tnone\tlost\t240\t240\n36\tfactories\tlost\t240\t240\n"
  "37\tnone\twon\t200\t240\n37\thelper\tlost\t240\t240\n37\thelper\twon\t239\t240\n"
  "45\tnone\twon\t200\t240\n45\tdog\tlost\t240\t240\n46\tnone\twon\t200\t240\n46\thelper,dog\tlost\t240\t240\n")
execute_process(COMMAND ${TOOL} --check --results ${WORK}/results.tsv ${root} OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("${out}" "\n   1-10  not played\n")
expect("${out}" "\n  21-30  helper 1 \\(25\\); new: helper\n")
expect("${out}" "\n  31-40  storage 1 \\(35\\); new: storage\n")
expect("${out}" "\n  41-50  dog 1 \\(45\\), helper,dog 1 \\(46\\); new: dog, helper,dog\n")
expect("${out}" "\n  needs +holds +every band from 31 on")
if(err MATCHES "needs")
  message(FATAL_ERROR "needs held but was reported broken: ${err}")
endif()
# The storage needed first on day 25 too: band 31-40 adds nothing.
file(APPEND ${WORK}/results.tsv "25\tstorage\tlost\t240\t240\n")
execute_process(COMMAND ${TOOL} --check --results ${WORK}/results.tsv ${root} OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("${out}" "\n  31-40  storage 1 \\(35\\)\n")
expect("${out}" "\n  needs +BROKEN .*; none new in 31-40\n")
expect("${err}" "rules broken: .*needs")
# A band with no day played adds nothing.
file(WRITE ${WORK}/early.tsv "25\tnone\twon\t200\t240\n25\thelper\tlost\t240\t240\n")
run_tool(--results ${WORK}/early.tsv ${root})
expect("${out}" "\n  31-40  not played\n")
expect("${out}" "none new in 31-40 \\(not played\\), 41-50 \\(not played\\)\n")
file(WRITE ${WORK}/badresult.tsv "35\thelper\tmaybe\t1\t2\n")
expect_failure(badresult --results ${WORK}/badresult.tsv ${root} "badresult.tsv line 1: expected day, bars and won or lost")
file(WRITE ${WORK}/badday.tsv "# note\nday35\thelper\tlost\n")
# A bar the automatic player does not know would count as an object.
file(WRITE ${WORK}/badbar.tsv "45\tnone\twon\t1\t2\n45\thelper,dgo\tlost\t2\t2\n")
expect_failure(badbar --results ${WORK}/badbar.tsv ${root} "badbar.tsv line 2: bars \"helper,dgo\" name none of dog, factories, helper, stall, storage")
expect_failure(badday --results ${WORK}/badday.tsv ${root} "badday.tsv line 2 day: not a whole number")
expect_failure(noresults --results ${WORK}/nowhere.tsv ${root} "cannot read the results file")
file(MAKE_DIRECTORY ${WORK}/folderresults)
expect_failure(folderresults --results ${WORK}/folderresults ${root} "cannot read the results file")

# Broken copies: each must fail with a message that says what is wrong.
set(cases
  "circle|Objects/loop_maker.ini|[FACTORY]\nrecipe = \"R\"\ntray = \"T\"\n[R]\ntart = \"1\"\n[T]\nitem_type = \"berry\"\n|round in a circle"
  "count|Tasks/tasks.workbook/Tasks.tsv|Task\treward\treward_expert\ttime\ttime_expert\tberry\n1\t1\t1\t60\t30\ttwo\n|not a whole number: \"two\""
  "notray|Objects/bad_maker.ini|[FACTORY]\nrecipe = \"R\"\n[R]\nberry = \"1\"\n|names no product")
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 file)
  list(GET parts 2 content)
  list(GET parts 3 message)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  file(COPY ${FIXTURE}/Game/ DESTINATION ${root})
  file(WRITE ${root}/${file} "${content}")
  expect_failure(${name} ${root} "${message}")
endforeach()
expect_failure(missing ${WORK}/missing "cannot read")
