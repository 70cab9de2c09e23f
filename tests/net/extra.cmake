# The network tests hold every call to a frame's time budget.
set(ZV_RUN_ALONE "HiscoresTest.*:HttpTest.*:HttpIdle.*:HttpArguments.*")
