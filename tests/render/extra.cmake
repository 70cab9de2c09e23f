# The present and display-size tests count frames and time: nothing runs beside them.
set(ZV_RUN_ALONE "Present.*:Display.*")
