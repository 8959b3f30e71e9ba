REM DATA!, then DATA 5: the "!" is the first item, and READ fails on it
REM with 5 as INPUT would, instead of assigning 5 to a string (52)
DATA!,
DATA 5
READ T$
