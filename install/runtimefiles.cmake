# The runtime files a distribution package carries, under the names its setup
# list expects. The layout writes a stand-in for each into system/, and the
# packager copies them from there: both read this one list (the packager
# through the header install/CMakeLists.txt generates from it).
set(KRV_RUNTIME_FILES
  msvbvm60.dll oleaut32.dll olepro32.dll asycfilt.dll stdole2.tlb comcat.dll
  msjet35.dll msjter35.dll msjint35.dll vbajet32.dll expsrv.dll msrd2x35.dll msrepl35.dll
  vb5db.dll msscript.ocx mscomctl.ocx mscomct2.ocx comdlg32.ocx msadodc.ocx msstdfmt.dll
  itss.dll itircl.dll hh.exe vb6stkit.dll hhctrl.ocx)
